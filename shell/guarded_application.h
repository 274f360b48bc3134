// The Qt application object of the desktop program. A command that fails with
// an exception (lack of memory above all) is reported and abandoned, and the
// program goes on, instead of the exception ending the program. This is the
// one place where the desktop program catches running out of memory.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <functional>
#include <string>

namespace grinmark {

class CGuardedApplication final : public QApplication {
 public:
  // Shows a failure's message; the default is the application's message box.
  using Reporter = std::function<void(const QString& message)>;

  CGuardedApplication(int& argc, char** argv);
  void SetReporter(Reporter reporter) { m_reporter = std::move(reporter); }

  bool notify(QObject* receiver, QEvent* event) override;

  // Loads and installs Qt's own translation ("qtbase") for locale from Qt's
  // translations folder, so that the platform's dialogs and buttons speak the
  // user's language. False when there is none for that locale (Qt's English
  // texts stay).
  bool InstallQtTranslation(const QLocale& locale);

  // The message for a failed command: lack of memory, or the exception's text.
  static QString FailureMessage(const std::exception* error);

 private:
  void Report(const QString& message);

  Reporter m_reporter;
  QTranslator m_qtTranslator;
};

}  // namespace grinmark
