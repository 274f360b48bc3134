// The application: sets up the settings store and the recent-file list,
// creates the document, the main frame and the view, carries out the command
// line, and at the end of the run writes the settings back in their order.
#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "document/message_box.h"

namespace grinmark {

class CGrinmarkDoc;
class CMainFrame;
class CQtSettingsStore;
class CRecentFileList;

// What the command line asks for. A switch is written after "/" or "-": "p"
// and "pt" (case-sensitive) print, "Unregister" and "Unregserver" (any case)
// clear the settings, "Embedding" and "Automation" mark an embedded start. The
// first other argument names the file; for "pt" the next three name printer,
// driver and port. An argument after "/" that is no switch is an absolute path.
struct SCommandLineInfo {
  enum class EShellCommand { kFileNew, kFileOpen, kFilePrint, kFilePrintTo, kAppUnregister };

  EShellCommand shellCommand = EShellCommand::kFileNew;
  QString fileName;
  QString printerName;
  QString driverName;
  QString portName;
  bool runEmbedded = false;

  // args without the program's own name.
  static SCommandLineInfo Parse(const QStringList& args);
};

class CGrinmarkApp final {
 public:
  using MessageBoxMaker = std::function<std::unique_ptr<CMessageBox>()>;

  // makeMessageBox (tests) gives the message boxes; null gives the Qt ones.
  explicit CGrinmarkApp(MessageBoxMaker makeMessageBox = nullptr);
  ~CGrinmarkApp();
  CGrinmarkApp(const CGrinmarkApp&) = delete;
  CGrinmarkApp& operator=(const CGrinmarkApp&) = delete;

  // Starts the run on the command line args (without the program's name). True
  // when the main frame is shown and the event loop is to run; false when the
  // run is over (printed, unregistered, or the file could not be opened).
  bool InitInstance(const QStringList& args);
  // Ends the run: destroys the view (view settings written), then the document
  // (smile-mode settings written), then writes the recent-file list. After an
  // unregister nothing is written. Settings that cannot be written (the old
  // settings file then stays as it was) are reported once: in a message box
  // when the window was shown, else on the error output. Returns the exit
  // code; runs once.
  int ExitInstance();

  CGrinmarkDoc* Document() const { return m_pDoc.get(); }

 private:
  bool ProcessShellCommand(const SCommandLineInfo& info);
  std::unique_ptr<CMessageBox> MakeMessageBox() const;
  // Tells the user that the settings could not be written to the store's file.
  void ReportUnsavedSettings() const;

  MessageBoxMaker m_makeMessageBox;
  std::unique_ptr<CQtSettingsStore> m_pStore;
  std::unique_ptr<CRecentFileList> m_pRecentFiles;
  std::unique_ptr<CMainFrame> m_pFrame;
  std::unique_ptr<CGrinmarkDoc> m_pDoc;
  bool m_bWriteBack = false;
  bool m_bWindowShown = false;  // the run showed the main frame
  int m_nExitCode = 0;
};

}  // namespace grinmark
