/*
 * Passes event delivery through RunGuarded, so an exception from a handler abandons that one
 * event, and sends failure texts through Report to the reporter set or else to a message box.
 */
#include "shell/guarded_application.h"

#include "engine/texts.h"
#include "shell/qt_message_box.h"
#include "shell/shell_texts.h"

#include <QLibraryInfo>
#include <exception>
#include <new>

namespace grinmark {

CGuardedApplication::CGuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool CGuardedApplication::notify(QObject* receiver, QEvent* event) {
  // Stays false when the handler throws, so Qt takes the event as not handled.
  bool handled = false;
  RunGuarded([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

void CGuardedApplication::ReportOutOfMemory() {
  Report(QString::fromUtf8(texts::kOutOfMemory));
  Report(FailureMessage(nullptr));
}

bool CGuardedApplication::InstallQtTranslation(const QLocale& locale) {
  // The translator is a member because installTranslator does not take ownership of it.
  if (!m_qtTranslator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  return installTranslator(&m_qtTranslator);
}

QString CGuardedApplication::FailureMessage(const std::exception* error) {
  // Null stands for lack of memory, as ReportOutOfMemory passes it.
  if (error == nullptr) return QString::fromUtf8(texts::kNoMemoryStop);
  return QString::fromUtf8(texts::kCommandStopped) + QString::fromUtf8(error->what());
}

void CGuardedApplication::Report(const QString& message) {
  if (m_reporter) {
    m_reporter(message);
    return;
  }
  CQtMessageBox(activeWindow()).ShowMessage(message.toStdString());
}

}  // namespace grinmark
