// The main window: menu bar, keys, toolbar and status bar around the one text
// view; it routes every command to the document, the view or itself, and is
// the document's host (view, message box, dialogs, settings, recent files).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QMainWindow>
#include <QPrinter>

#include "document/document_host.h"
#include "shell/qt_progress_window.h"

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace grinmark {

class CFileEncoding;
class CGrinmarkDoc;
class CGrinmarkView;
class CRecentFileList;

class CMainFrame final : public QMainWindow, public CDocumentHost {
  Q_OBJECT

 public:
  // store and recentFiles must outlive the frame. A null message box or file
  // dialogs gives the Qt ones; both are kept for the frame's whole life.
  CMainFrame(CSettingsStore& store, CRecentFileList& recentFiles,
             std::unique_ptr<CMessageBox> messageBox = nullptr,
             std::unique_ptr<CFileDialogs> fileDialogs = nullptr);
  ~CMainFrame() override;

  // Creates the text view over doc as the central widget. doc must outlive the
  // view; DestroyView ends the view's use of it.
  void CreateView(CGrinmarkDoc& doc);
  // Destroys the view, which writes its settings; the frame then has no view.
  void DestroyView();
  CGrinmarkView* View() const { return m_pView; }
  // The printer that printing and printer setup share.
  // Made on first use: setting up a printer takes the print system's time.
  QPrinter& Printer();
  CGrinmarkDoc* Document() const { return m_pDoc; }

  // Opens path as a document template does: reads (and smiles) it, makes it the
  // path name, enters it in the recent-file list and runs the view's initial
  // update; the file shown already is left as it is. False, with the
  // document's message shown, when it cannot be read.
  bool OpenDocumentFile(const QString& path);

  // The action of a command number; null for a number the frame does not know.
  QAction* Action(int id) const;

  // --- CDocumentHost.
  CTextView* ActiveView() override;
  CMessageBox& MessageBox() override { return *m_pMessageBox; }
  CFileDialogs& FileDialogs() override { return *m_pFileDialogs; }
  CSettingsStore& SettingsStore() override { return m_store; }
  SScreenRect MainWindowRect() override;
  // A window that paints nothing for the frame's progress quiet time after it is shown.
  std::unique_ptr<CProgressWindow> CreateProgressWindow() override;
  // Default CQtProgressWindow::kQuietTime; zero paints every change from the start.
  void SetProgressQuietTime(std::chrono::milliseconds quietTime) {
    m_progressQuietTime = quietTime;
  }
  std::unique_ptr<CSettingsEditor> CreateSettingsDialog() override;
  void AddToRecentFileList(const std::string& path) override;
  void OnTitleChanged() override;

 public slots:
  void OnFileOpen();
  void OnFileSaveAs();
  // The File menu's encoding submenus: the file shown read again in
  // encoding; saved in it under a name the user chooses.
  void OnReopenWithEncoding(const CFileEncoding& encoding);
  void OnSaveWithEncoding(const CFileEncoding& encoding);
  void OnFilePrintSetup();
  void OnOpenRecentFile(int index);
  void OnAppAbout();
  // Enables undo and the selection effects and sets the check marks.
  void UpdateCommandUI();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateActions();
  // Fills m_handlers: what each command runs.
  void CreateHandlers();
  // A new action of the frame for command id, with its prompt and tip.
  QAction* AddAction(int id, const QString& text);
  // As AddAction, the action running the command's handler when triggered.
  QAction* AddCommand(int id, const QString& text);
  // Gives every action its keys.
  void BindAccelerators();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void UpdateRecentFileMenu();
  void UpdateIndicators();
  // The path Save As offers and the user chooses; none when the user cancels.
  std::optional<std::string> AskSavePath();
  // Runs the handler of a command, then updates the enabling.
  void Run(int id);

  CSettingsStore& m_store;
  CRecentFileList& m_recentFiles;
  std::unique_ptr<CMessageBox> m_pMessageBox;
  std::unique_ptr<CFileDialogs> m_pFileDialogs;
  CGrinmarkDoc* m_pDoc = nullptr;     // owned by the application; set by CreateView
  CGrinmarkView* m_pView = nullptr;   // child widget; deleted by DestroyView or with the frame
  std::map<int, QAction*> m_actions;  // children of the frame
  std::map<int, std::function<void()>> m_handlers;
  QMenu* m_pFileMenu = nullptr;
  QAction* m_pRecentPlaceholder = nullptr;
  QToolBar* m_pToolBar = nullptr;
  QLabel* m_pIndicators[4] = {};         // ｶﾅ, CAP, NUM, SCRL
  QLabel* m_pEncodingPane = nullptr;     // the file's encoding, after the indicators
  std::unique_ptr<QPrinter> m_pPrinter;  // the printer set up by the printer-setup command
  std::chrono::milliseconds m_progressQuietTime = CQtProgressWindow::kQuietTime;
};

}  // namespace grinmark
