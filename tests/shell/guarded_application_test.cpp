// A command that throws is reported and abandoned; the program goes on.
// This is where the desktop program shows that memory ran out.
#include <QEvent>
#include <QObject>
#include <QtTest>
#include <new>
#include <stdexcept>

#include "engine/texts.h"
#include "shell/guarded_application.h"

namespace grinmark::testing {
namespace {

// Throws from its event handler what the test asks for.
class CThrower final : public QObject {
 public:
  // Selects the throw of the next User event, so one object can play all three cases in turn.
  enum class EKind { kNone, kNoMemory, kError };
  EKind kind = EKind::kNone;
  int handled = 0;

  // Other event types go to QObject and are not counted. The count is raised before a throw, so a
  // failed delivery counts as well.
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    ++handled;
    if (kind == EKind::kNoMemory) throw std::bad_alloc();
    if (kind == EKind::kError) throw std::runtime_error("disk gone");
    return true;
  }
};

}  // namespace

class TestGuardedApplication : public QObject {
  Q_OBJECT

 private slots:
  void failuresAreReportedAndTheLoopGoesOn() {
    auto* app = static_cast<CGuardedApplication*>(QCoreApplication::instance());
    QStringList reported;
    app->SetReporter([&reported](const QString& message) { reported << message; });
    CThrower thrower;
    QEvent event(QEvent::User);

    thrower.kind = CThrower::EKind::kNoMemory;
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
    thrower.kind = CThrower::EKind::kError;
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), false);
    thrower.kind = CThrower::EKind::kNone;
    QCOMPARE(QCoreApplication::sendEvent(&thrower, &event), true);

    QCOMPARE(thrower.handled, 3);
    // Running out of memory: the program's message for it, then the stopped command.
    QCOMPARE(reported, QStringList({QString::fromUtf8(texts::kOutOfMemory),
                                    CGuardedApplication::FailureMessage(nullptr),
                                    QStringLiteral("この操作は中止されました。\ndisk gone")}));
    app->SetReporter(nullptr);
  }

  // Start-up runs guarded too: the same reports, and whether it ran to its end.
  void guardedWorkReportsAsTheLoopDoes() {
    auto* app = static_cast<CGuardedApplication*>(QCoreApplication::instance());
    QStringList reported;
    app->SetReporter([&reported](const QString& message) { reported << message; });
    QCOMPARE(app->RunGuarded([] { throw std::bad_alloc(); }), false);
    QCOMPARE(reported, QStringList({QString::fromUtf8(texts::kOutOfMemory),
                                    CGuardedApplication::FailureMessage(nullptr)}));
    reported.clear();
    int runs = 0;
    QCOMPARE(app->RunGuarded([&runs] { ++runs; }), true);
    QCOMPARE(runs, 1);
    QVERIFY(reported.isEmpty());
    app->SetReporter(nullptr);
  }
};

}  // namespace grinmark::testing

int main(int argc, char** argv) {
  grinmark::CGuardedApplication app(argc, argv);
  grinmark::testing::TestGuardedApplication test;
  return QTest::qExec(&test, argc, argv);
}

#include "guarded_application_test.moc"
