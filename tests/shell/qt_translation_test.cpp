// Qt's own texts (platform dialogs and buttons) follow the user's locale:
// under LANG=ja_JP.UTF-8 they are Japanese once Qt's translation is installed.
#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "shell/guarded_application.h"

namespace grinmark::testing {

class TestQtTranslation : public QObject {
  Q_OBJECT

 public:
  // Keeps a reference, so the application must outlive the test object; main() creates it first.
  explicit TestQtTranslation(CGuardedApplication& app) : m_app(app) {}

 private slots:
  // Qt Test runs slots in the order of declaration, so this one sees the button texts before the
  // Japanese translation is installed. Moved behind the other test, it could find "&Yes" already
  // translated.
  void noTranslationForAnUnknownLanguage() {
    QVERIFY(!m_app.InstallQtTranslation(QLocale(QStringLiteral("xx_XX"))));
    QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("m"),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
  }

  void platformTextsAreJapanese() {
    // A skip ends the test without failing it, so a machine with another locale or without the
    // translation file still passes.
    if (QLocale::system().language() != QLocale::Japanese) {
      QSKIP("not run under a Japanese locale (LANG=ja_JP.UTF-8)");
    }
    const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm";
    if (!QFile::exists(qm)) QSKIP("Qt's Japanese translation is not installed");
    QVERIFY(m_app.InstallQtTranslation(QLocale::system()));

    QMessageBox box(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("m"),
                    QMessageBox::Yes | QMessageBox::No);
    const QString yes = box.button(QMessageBox::Yes)->text();
    // Searching for the word alone leaves room for a shortcut marker in the button text.
    QVERIFY2(yes.contains(QStringLiteral("はい")), qPrintable(yes));
    QVERIFY(box.button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));

    // The file dialog's own labels and buttons.
    QFileDialog dialog(nullptr, QString(), QString());
    // Makes Qt build the dialog from its own widgets. A native dialog would offer no button box
    // for findChild() to find.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons != nullptr);
    const QString open = buttons->button(QDialogButtonBox::Open)->text();
    // The exact wording is left to Qt's translation: the text only has to be present and differ
    // from the English one.
    QVERIFY2(open != QStringLiteral("&Open") && !open.isEmpty(), qPrintable(open));
    const QString lookIn = dialog.labelText(QFileDialog::LookIn);
    QVERIFY2(!lookIn.isEmpty() && lookIn != QStringLiteral("Look in:"), qPrintable(lookIn));
    qInfo() << "Yes:" << yes << "Open:" << open << "Look in:" << lookIn;
  }

 private:
  CGuardedApplication& m_app;
};

}  // namespace grinmark::testing

// QTEST_MAIN would create a plain Qt application and a test object without arguments, but this
// test needs a CGuardedApplication passed in. The result of qExec() becomes the exit code, which
// is non-zero when a test fails.
int main(int argc, char** argv) {
  grinmark::CGuardedApplication app(argc, argv);
  grinmark::testing::TestQtTranslation test(app);
  return QTest::qExec(&test, argc, argv);
}

#include "qt_translation_test.moc"
