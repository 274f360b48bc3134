// Linked into a copy of a program under measurement: prints, on the standard
// output, the wall-clock time in nanoseconds (CLOCK_REALTIME) at which the
// first paint of a text edit's viewport has been handled, then ends the
// process at once. The caller takes the time before starting the process.
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class CFirstPaintObserver final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!m_bSeen && event->type() == QEvent::Paint && IsViewport(watched)) {
      m_bSeen = true;
      // Queued behind the rest of this frame: fires once the paint is done.
      QTimer::singleShot(0, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  static bool IsViewport(QObject* watched) {
    const auto* area = qobject_cast<QAbstractScrollArea*>(watched->parent());
    return area != nullptr && area->viewport() == watched;
  }

  bool m_bSeen = false;
};

void InstallObserver() {
  QCoreApplication::instance()->installEventFilter(
      new CFirstPaintObserver(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallObserver)
