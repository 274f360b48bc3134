// The desktop program: one application, one main frame, one text view.
#include <QIcon>

#include "shell/grinmark_app.h"
#include "shell/guarded_application.h"
#include "shell/shell_settings_keys.h"

int main(int argc, char** argv) {
  grinmark::CGuardedApplication app(argc, argv);  // takes Qt's own options out of argv
  app.InstallQtTranslation(QLocale::system());
  QApplication::setOrganizationName(QString::fromUtf8(grinmark::keys::kOrganization));
  QApplication::setApplicationName(QString::fromUtf8(grinmark::keys::kApplication));
  QApplication::setApplicationVersion(QStringLiteral(GRINMARK_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("io.github.grinmark.Grinmark"));
  QIcon icon;
  // The three sizes give grinmark.png, grinmark-32.png and grinmark-48.png.
  for (const char* size : {"", "-32", "-48"}) {
    icon.addFile(QStringLiteral(":/icons/grinmark%1.png").arg(QLatin1String(size)));
  }
  QApplication::setWindowIcon(icon);

  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

  // Declared after app, so it is destroyed first, while the Qt application still exists.
  grinmark::CGrinmarkApp grinmark;
  // When InitInstance returns false the event loop is skipped and code is 0, but ExitInstance
  // still runs and supplies the result. A nonzero code from the loop takes precedence over it.
  const int code = grinmark.InitInstance(args) ? QApplication::exec() : 0;
  const int exitCode = grinmark.ExitInstance();
  return code != 0 ? code : exitCode;
}
