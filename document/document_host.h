// Everything outside the document that its commands reach: the active text
// view, message boxes, file dialogs, the progress window and the settings
// dialog, the settings store and the recent-file list. The desktop program
// implements it with real windows; headless tests with fakes.
#pragma once

#include <memory>
#include <string>

#include "document/file_dialogs.h"
#include "document/message_box.h"
#include "document/progress_window.h"
#include "document/settings_editor.h"
#include "document/text_view.h"
#include "engine/settings_store.h"

namespace grinmark {

class CDocumentHost {
 public:
  virtual ~CDocumentHost() = default;
  // The main frame's active view; null when there is no main window or view.
  virtual CTextView* ActiveView() = 0;
  virtual CMessageBox& MessageBox() = 0;
  virtual CFileDialogs& FileDialogs() = 0;
  virtual CSettingsStore& SettingsStore() = 0;
  // The main window's rectangle in screen coordinates (progress window placement).
  virtual SScreenRect MainWindowRect() = 0;
  virtual std::unique_ptr<CProgressWindow> CreateProgressWindow() = 0;
  virtual std::unique_ptr<CSettingsEditor> CreateSettingsDialog() = 0;
  // Enters a path at the top of the recent-file list.
  virtual void AddToRecentFileList(const std::string& path) = 0;
  // The document's title changed (path name set or cleared).
  virtual void OnTitleChanged() {}
};

}  // namespace grinmark
