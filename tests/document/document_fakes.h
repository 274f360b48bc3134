// Fakes of everything the document reaches through its host: a text view over a
// std::string, a message box with scripted answers, file dialogs with scripted
// paths, a progress window that records what it is told, a scripted settings
// dialog and an in-memory settings store.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "document/document_host.h"
#include "document/settings_editor.h"

namespace grinmark::testing {

class CFakeTextView final : public CTextView {
 public:
  std::string GetText() const override { return m_strText; }
  void SetText(const std::string& text) override {
    m_strText = text;
    m_setTexts.push_back(text);
    m_nSelStart = m_nSelEnd = 0;
    m_nTop = 0;
  }
  std::size_t GetLimitText() const override { return m_nLimit; }
  void SetLimitText(std::size_t limit) override { m_nLimit = limit; }
  void GetSel(std::size_t& start, std::size_t& end) const override {
    start = m_nSelStart;
    end = m_nSelEnd;
  }
  void SetSel(std::size_t start, std::size_t end) override {
    if (m_placeSelection) m_placeSelection(start, end);
    m_nSelStart = start;
    m_nSelEnd = end;
  }
  void ReplaceSel(const std::string& text) override {
    m_strText.replace(m_nSelStart, m_nSelEnd - m_nSelStart, text);
    m_nSelStart = m_nSelEnd = m_nSelStart + text.size();
  }
  // Scrolls as little as brings the caret (the selection's end) into view.
  void ScrollCaret() override {
    ++m_nScrolls;
    if (m_nSelEnd < m_nTop) {
      ScrollTo(m_nSelEnd);
    } else if (m_nSelEnd >= m_nTop + m_nVisibleBytes) {
      ScrollTo(m_nSelEnd - m_nVisibleBytes + 1);
    }
  }
  void FitFrameToText() override { ++m_nFits; }
  void SetStandIns(const std::map<std::uint16_t, char32_t>* standIns) override {
    m_pStandIns = standIns;
  }
  void GetVisibleRange(std::size_t& from, std::size_t& to) const override {
    from = std::min(m_nTop, m_strText.size());
    to = std::min(m_strText.size(), from + std::min(m_nVisibleBytes, m_strText.size()));
  }
  void MarkPlaces(const std::vector<SSmiledPlace>& places) override {
    m_marked = places;
    ++m_nMarkUpdates;
  }
  // Shows the bytes from top on, as paging or a scroll bar would, and asks
  // for the marks as a real view does.
  void ScrollTo(std::size_t top) {
    m_nTop = top;
    if (m_onScrolled) m_onScrolled();
  }

  std::string m_strText;
  std::vector<std::string> m_setTexts;  // every text SetText was given, in order
  std::size_t m_nSelStart = 0;
  std::size_t m_nSelEnd = 0;
  std::size_t m_nLimit = 1048575;
  int m_nScrolls = 0;
  int m_nFits = 0;
  const std::map<std::uint16_t, char32_t>* m_pStandIns = nullptr;
  std::size_t m_nTop = 0;                         // the first byte in view
  std::size_t m_nVisibleBytes = std::size_t(-1);  // how many are in view; all by default
  std::vector<SSmiledPlace> m_marked;             // as last told
  int m_nMarkUpdates = 0;
  // Run after every scroll; the document's tests let it ask for the marks.
  std::function<void()> m_onScrolled;
  // Moves a selection that SetSel is given, as a real view would; none: the
  // selection is taken exactly as given.
  std::function<void(std::size_t& start, std::size_t& end)> m_placeSelection;
};

class CFakeMessageBox final : public CMessageBox {
 public:
  void ShowMessage(const std::string& text) override {
    m_messages.push_back(text);
    m_progressUp.push_back(m_pOpenProgress != nullptr ? *m_pOpenProgress : 0);
    if (m_pShownText != nullptr) m_shownAtMessage.push_back(*m_pShownText);
  }
  bool AskYesNo(const std::string& text) override {
    m_questions.push_back(text);
    if (m_answers.empty()) return false;
    const bool answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }

  std::vector<std::string> m_messages;
  std::vector<std::string> m_questions;
  std::deque<bool> m_answers;  // answers to AskYesNo in turn; No when none is left
  // The progress windows alive at each message, read from *m_pOpenProgress.
  std::vector<int> m_progressUp;
  const int* m_pOpenProgress = nullptr;
  // The view's text at each message, read from *m_pShownText.
  std::vector<std::string> m_shownAtMessage;
  const std::string* m_pShownText = nullptr;
};

// An empty path stands for a cancelled dialog, which is the default. Calls are recorded even then,
// and a scripted path is not used up: it answers later calls too.
class CFakeFileDialogs final : public CFileDialogs {
 public:
  struct SCall {
    std::string title;
    std::string filter;
    std::string initial;
  };
  std::optional<std::string> GetOpenFileName(const std::string& title,
                                             const std::string& filter) override {
    m_openCalls.push_back({title, filter, {}});
    return m_openPath;
  }
  std::optional<std::string> GetSaveFileName(const std::string& title, const std::string& filter,
                                             const std::string& initial) override {
    m_saveCalls.push_back({title, filter, initial});
    return m_savePath;
  }

  std::optional<std::string> m_openPath;
  std::optional<std::string> m_savePath;
  std::vector<SCall> m_openCalls;
  std::vector<SCall> m_saveCalls;
};

// What the progress windows made by one host were told, in order.
struct SProgressLog {
  std::vector<std::pair<int, int>> placements;
  std::vector<std::string> titles;
  std::vector<int> positions;
  // Raised by the window's constructor and lowered by its destructor, so 0 after a run shows that
  // the window was destroyed. The next counter is not lowered.
  int open = 0;  // windows alive now
  int made = 0;
  // Run at each caption, as events that the real window lets through would be.
  std::function<void()> onTitle;
};

class CFakeProgressWindow final : public CProgressWindow {
 public:
  // The document owns and destroys the window, so what it was told lives in a log outside it. The
  // log must outlive the window.
  explicit CFakeProgressWindow(SProgressLog& log) : m_log(log) {
    ++m_log.open;
    ++m_log.made;
  }
  ~CFakeProgressWindow() override { --m_log.open; }
  void SetTitle(const std::string& caption) override {
    // Recorded before the callback runs, so onTitle already finds the current caption in the log.
    m_log.titles.push_back(caption);
    if (m_log.onTitle) m_log.onTitle();
  }
  void SetBarPos(int percent) override { m_log.positions.push_back(percent); }
  void ShowAt(int x, int y) override { m_log.placements.emplace_back(x, y); }

 private:
  SProgressLog& m_log;
};

class CFakeSettingsDialog final : public CSettingsEditor {
 public:
  using Script = std::function<bool(CSmileMode&, SSettingsValues&)>;
  CFakeSettingsDialog(Script script, std::optional<SSettingsValues>& seen)
      : m_script(std::move(script)), m_seen(seen) {}
  bool DoModal(CSmileMode& mode, SSettingsValues& values) override {
    // Copied before the script runs, since the script may change values through its reference. The
    // test thus sees what the dialog was offered, even after the dialog is gone.
    m_seen = values;
    return m_script(mode, values);
  }

 private:
  Script m_script;
  std::optional<SSettingsValues>& m_seen;
};

class CFakeSettingsStore final : public CSettingsStore {
 public:
  using Value = std::variant<std::string, int>;
  using Key = std::pair<std::string, std::string>;

  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& defaultValue) override {
    const auto found = m_values.find({section, key});
    if (found == m_values.end()) return defaultValue;
    // A value stored under the other type counts as absent: a key written with WriteProfileInt
    // gives the default here, and GetProfileInt does the same for strings.
    const std::string* text = std::get_if<std::string>(&found->second);
    return text ? *text : defaultValue;
  }
  int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) override {
    const auto found = m_values.find({section, key});
    if (found == m_values.end()) return defaultValue;
    const int* number = std::get_if<int>(&found->second);
    return number ? *number : defaultValue;
  }
  void WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value) override {
    m_values[{section, key}] = value;
    // A key written twice appears twice, and the section is not noted; m_values holds the last
    // value for each section and key.
    m_written.push_back(key);
  }
  void WriteProfileInt(const std::string& section, const std::string& key, int value) override {
    m_values[{section, key}] = value;
    m_written.push_back(key);
  }

  std::map<Key, Value> m_values;
  std::vector<std::string> m_written;  // keys in the order written
};

class CFakeHost final : public CDocumentHost {
 public:
  CFakeHost() {
    m_messageBox.m_pOpenProgress = &m_progress.open;
    m_messageBox.m_pShownText = &m_view.m_strText;
  }
  CFakeHost(const CFakeHost&) = delete;
  CFakeHost& operator=(const CFakeHost&) = delete;
  CTextView* ActiveView() override { return m_bHasView ? &m_view : nullptr; }
  CMessageBox& MessageBox() override { return m_messageBox; }
  CFileDialogs& FileDialogs() override { return m_fileDialogs; }
  CSettingsStore& SettingsStore() override { return m_store; }
  SScreenRect MainWindowRect() override { return m_mainWindow; }
  std::unique_ptr<CProgressWindow> CreateProgressWindow() override {
    return std::make_unique<CFakeProgressWindow>(m_progress);
  }
  std::unique_ptr<CSettingsEditor> CreateSettingsDialog() override {
    return std::make_unique<CFakeSettingsDialog>(m_settingsScript, m_seenSettings);
  }
  void AddToRecentFileList(const std::string& path) override { m_recent.push_back(path); }

  bool m_bHasView = true;
  CFakeTextView m_view;
  CFakeMessageBox m_messageBox;
  CFakeFileDialogs m_fileDialogs;
  CFakeSettingsStore m_store;
  SScreenRect m_mainWindow{0, 0, 801, 600};
  SProgressLog m_progress;
  CFakeSettingsDialog::Script m_settingsScript = [](CSmileMode&, SSettingsValues&) {
    return false;
  };
  // Stays empty until a dialog's DoModal has run, so has_value() tells whether the settings were
  // shown at all.
  std::optional<SSettingsValues> m_seenSettings;
  std::vector<std::string> m_recent;
};

}  // namespace grinmark::testing
