// The Qt application object of the desktop program. A command that fails with
// an exception (lack of memory above all) is reported and abandoned, and the
// program goes on, instead of the exception ending the program. This is the
// one place where the desktop program catches running out of memory.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <exception>
#include <functional>
#include <new>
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
  // A template, so that the event loop's every event does not go through a
  // std::function (whose captures would take an allocation each time).
  template <typename Work>
  bool RunGuarded(Work&& work) {
    try {
      work();
      return true;
    } catch (const std::bad_alloc&) {
      ReportOutOfMemory();
    } catch (const std::exception& error) {
      Report(FailureMessage(&error));
    }
    return false;
  }

  // Loads and installs Qt's own translation ("qtbase") for locale from Qt's
  // translations folder, so that the platform's dialogs and buttons speak the
  // user's language. False when there is none for that locale (Qt's English
  // texts stay).
  bool InstallQtTranslation(const QLocale& locale);

  // The message for a failed command: lack of memory, or the exception's text.
  static QString FailureMessage(const std::exception* error);

 private:
  void Report(const QString& message);
  // Memory ran out wherever it did (the smile pass, a filter, a command): the
  // program's message for it, then that the command was abandoned.
  void ReportOutOfMemory();

  Reporter m_reporter;
  QTranslator m_qtTranslator;
};

}  // namespace grinmark
