// The desktop program: one application, one main frame, one text view.
#include <QIcon>
#include <cstdio>

#include "shell/bundled_icon_engine.h"
#include "shell/console_message_box.h"
#include "shell/grinmark_app.h"
#include "shell/guarded_application.h"
#include "shell/shell_settings_keys.h"
#include "shell/shell_texts.h"
#include "shell/start_plan.h"

namespace {

QStringList Arguments(int argc, char** argv) {
  QStringList args;
  // Starts at 1 to leave out the program's own name.
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  using grinmark::SStartPlan;
  // Decided before the application exists: without a display Qt would abort.
  const QStringList allArgs = Arguments(argc, argv);
  const SStartPlan plan = SStartPlan::For(allArgs, SStartPlan::Environment(allArgs));
  switch (plan.action) {
    case SStartPlan::EAction::kPrintHelp:
      std::fputs(grinmark::texts::kUsage, stdout);
      return 0;
    case SStartPlan::EAction::kPrintVersion:
      std::fputs(grinmark::texts::kVersionLine, stdout);
      return 0;
    case SStartPlan::EAction::kNoDisplay:
      std::fputs(grinmark::texts::kNoDisplay, stderr);
      return 1;
    case SStartPlan::EAction::kRun:
      break;
  }
  // Must come before the application is constructed, which reads the variable to choose its
  // platform plugin.
  if (plan.offscreen) qputenv("QT_QPA_PLATFORM", "offscreen");

  grinmark::CGuardedApplication app(argc, argv);  // takes Qt's own options out of argv
  app.InstallQtTranslation(QLocale::system());
  QApplication::setOrganizationName(QString::fromUtf8(grinmark::keys::kOrganization));
  QApplication::setApplicationName(QString::fromUtf8(grinmark::keys::kApplication));
  QApplication::setApplicationVersion(QStringLiteral(GRINMARK_VERSION));
  QApplication::setDesktopFileName(QStringLiteral(GRINMARK_APP_ID));
  QApplication::setWindowIcon(
      grinmark::CBundledIconEngine::Icon({{QStringLiteral(":/icons/grinmark.png"), 16},
                                          {QStringLiteral(":/icons/grinmark-32.png"), 32},
                                          {QStringLiteral(":/icons/grinmark-48.png"), 48}}));

  grinmark::CGrinmarkApp::MessageBoxMaker makeMessageBox;
  if (plan.consoleMessages) {
    makeMessageBox = [] { return std::make_unique<grinmark::CConsoleMessageBox>(); };
    // Set before start-up runs, so that a failure there is also reported on the console.
    app.SetReporter([](const QString& message) {
      grinmark::CConsoleMessageBox().ShowMessage(message.toStdString());
    });
  }
  // Declared after app and so destroyed before it, while the QApplication still exists.
  grinmark::CGrinmarkApp grinmark(std::move(makeMessageBox));
  // Start-up (which may open and smile a file) fails as a command in the loop would.
  bool started = false;
  // The arguments are built again from argv because allArgs still holds Qt's own options: with
  // "-platform offscreen" given, both words are in allArgs but not in this list.
  const bool ran = app.RunGuarded([&] { started = grinmark.InitInstance(Arguments(argc, argv)); });
  // The event loop runs only after a successful start. A start that returned false ends with 0,
  // and one that threw ends with 1, already reported by RunGuarded.
  const int code = started ? QApplication::exec() : (ran ? 0 : 1);
  const int exitCode = grinmark.ExitInstance();
  // A nonzero code from the start or the loop wins; ExitInstance's counts only when that is 0. So
  // 0 and 3 give 3, while 1 and 3 give 1.
  return code != 0 ? code : exitCode;
}
