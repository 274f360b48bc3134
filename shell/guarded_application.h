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

  // Delivers the event as QApplication does, through RunGuarded.
  bool notify(QObject* receiver, QEvent* event) override;
  // Runs work; true when it ran to its end. A failure that it throws is
  // reported (running out of memory as the out-of-memory message, then that
  // the command was abandoned; another exception with its text) and false
  // returned.
  bool RunGuarded(const std::function<void()>& work);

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
