// The document: construction and destruction with the settings store, files,
// the smile driver and the commands that replace the whole text.
#include "document/grinmark_doc.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "document/document_texts.h"
#include "document/file_bytes.h"
#include "document/progress_dlg.h"
#include "encoding/cp932_codec.h"
#include "encoding/file_encoding.h"
#include "engine/settings_keys.h"
#include "engine/texts.h"
#include "transforms/filter_and_smile.h"

namespace grinmark {

CGrinmarkDoc::CGrinmarkDoc(CDocumentHost& host, SeedClock clock)
    : m_host(host), m_clock(std::move(clock)) {
  m_smileMode.Prepare(&m_host.MessageBox(), &CCp932Codec::Instance());
  m_undoMode.SetMessageSink(&m_host.MessageBox());

  CSettingsStore& store = m_host.SettingsStore();
  const std::string directory = store.GetProfileString(keys::kSettings, keys::kCurrentDirectory,
                                                       keys::kCurrentDirectoryUnset);
  if (directory != keys::kCurrentDirectoryUnset) {
    std::error_code ignored;
    std::filesystem::current_path(directory, ignored);
  }
  // A stored path that names no regular file, or a huge one, is not read;
  // it is reported as a file that does not load, and start-up goes on.
  if (m_smileMode.ReadSettings(store).IsRefused())
    m_host.MessageBox().ShowMessage(texts::kModeLoadFailed);
  m_bViewReady = false;
}

CGrinmarkDoc::~CGrinmarkDoc() { m_smileMode.WriteSettings(m_host.SettingsStore()); }

// --- Files.

bool CGrinmarkDoc::OnOpenDocument(const std::string& path) {
  if (!Open(path, nullptr)) return false;
  m_pChosenEncoding = nullptr;
  return true;
}

bool CGrinmarkDoc::OnReopenWithEncoding(const CFileEncoding& encoding) {
  if (m_strPathName.empty()) return false;
  if (!Open(m_strPathName, &encoding)) return false;
  m_pChosenEncoding = &encoding;
  m_host.OnTitleChanged();
  return true;
}

bool CGrinmarkDoc::ReadForm(const std::string& path, const CFileEncoding* encoding,
                            std::size_t limit, CEncodedText& form) {
  std::string bytes;
  std::string reason;
  switch (ReadFileBytes(path, limit, bytes, reason)) {
    case EReadResult::kOk:
      break;
    case EReadResult::kTooLarge:
      m_host.MessageBox().ShowMessage(texts::kFileTooLarge);
      return false;
    case EReadResult::kFailed:
      m_host.MessageBox().ShowMessage(document_texts::ReadFailed(path, reason));
      return false;
  }
  try {
    form = CEncodedText::FromFile(bytes, encoding);
  } catch (const CEncodingError& error) {
    m_host.MessageBox().ShowMessage(document_texts::ReadFailed(path, error.what()));
    return false;
  }
  // A file within the limit can decode to a longer text (bytes let through
  // become two-byte stand-ins); the view holds no more than its limit either.
  if (form.Text().size() > limit) {
    m_host.MessageBox().ShowMessage(texts::kFileTooLarge);
    return false;
  }
  return true;
}

bool CGrinmarkDoc::Open(const std::string& path, const CFileEncoding* encoding) {
  CTextView* view = m_host.ActiveView();
  if (view == nullptr || m_bBusy) return false;

  CEncodedText form;
  if (!ReadForm(path, encoding, view->GetLimitText(), form)) return false;
  // What the reading let through, said before the text is shown.
  SayReadingNotes(path, form);

  // The form keeps what writing back needs (encoding, byte-order mark,
  // stand-ins); the text itself lives in the view.
  std::string text = std::move(form.Text());
  form.Text().clear();
  m_fileForm = std::move(form);
  view->SetStandIns(&m_fileForm.StandIns());
  SetModifiedFlag(false);
  // Places of the text shown before say nothing about this one; a smile run
  // that fails below restores these (none) rather than the earlier text's.
  m_smileMode.ClearPlaces();
  if (!m_bViewReady) {
    ShowAsRead(text);
    return true;
  }
  // The smile run keeps the file as read (with no places) as its undo
  // snapshot, so undo right after an open shows it unsmiled.
  SmileText(m_smileMode, &text);
  return true;
}

void CGrinmarkDoc::ShowAsRead(const std::string& text) {
  m_host.ActiveView()->SetText(text);
  MarkPlacesInView();
}

void CGrinmarkDoc::SayReadingNotes(const std::string& path, const CEncodedText& form) {
  const bool saidBefore = m_bViewReady && path == m_strOpenedUnready;
  m_strOpenedUnready = m_bViewReady ? std::string() : path;
  if (saidBefore) return;
  if (form.FirstBadOffset() != std::string_view::npos) {
    m_host.MessageBox().ShowMessage(document_texts::ReadNote(
        path, BadBytesPassedMessage(form.Encoding(), form.FirstBadOffset())));
  }
  if (form.IsGuess()) {
    m_host.MessageBox().ShowMessage(document_texts::ReadNote(path, NoEncodingFitsMessage()));
  }
}

bool CGrinmarkDoc::OnSaveDocument(const std::string& path) {
  CTextView* view = m_host.ActiveView();
  if (view == nullptr) return false;

  if (!WriteInForm(m_fileForm, path, view->GetText())) return false;
  SetPathName(path, true);
  SetModifiedFlag(false);
  return true;
}

bool CGrinmarkDoc::OnSaveDocumentIn(const std::string& path, const CFileEncoding& encoding) {
  CTextView* view = m_host.ActiveView();
  if (view == nullptr || m_bBusy) return false;
  CEncodedText form = m_fileForm;
  form.SetEncoding(encoding, encoding.MarksNewFiles());
  if (!WriteInForm(form, path, view->GetText())) return false;
  m_fileForm = std::move(form);
  m_pChosenEncoding = &encoding;
  view->SetStandIns(&m_fileForm.StandIns());
  SetPathName(path, true);
  SetModifiedFlag(false);
  return true;
}

bool CGrinmarkDoc::WriteInForm(const CEncodedText& form, const std::string& path,
                               std::string_view text) {
  std::string reason;
  try {
    if (TryReplaceFileContents(path, form.ToFile(text), reason)) return true;
  } catch (const CEncodingError& error) {
    reason = error.what();
  }
  m_host.MessageBox().ShowMessage(document_texts::WriteFailed(path, reason));
  return false;
}

void CGrinmarkDoc::SetPathName(const std::string& path, bool addToRecent) {
  std::error_code ec;
  const std::filesystem::path full =
      path.empty() ? std::filesystem::path() : std::filesystem::absolute(path, ec);
  m_strPathName = ec ? path : full.string();
  if (addToRecent && !m_strPathName.empty()) m_host.AddToRecentFileList(m_strPathName);
  m_host.OnTitleChanged();
}

std::string CGrinmarkDoc::GetTitle() const {
  if (m_strPathName.empty()) return document_texts::kUntitled;
  return std::filesystem::path(m_strPathName).filename().string();
}

// --- The smile driver.

bool CGrinmarkDoc::KeepStandInsApart(const CSmileMode& mode) {
  CTextView* view = m_host.ActiveView();
  if (view == nullptr || m_fileForm.StandIns().empty()) return true;
  std::string text = view->GetText();
  try {
    if (!m_fileForm.KeepStandInsApartFrom(mode.RuleAndMaskTexts(), {&text, &m_strUndoText}))
      return true;
  } catch (const CEncodingError& error) {
    m_host.MessageBox().ShowMessage(error.what());
    return false;
  }
  std::size_t start = 0;
  std::size_t end = 0;
  view->GetSel(start, end);
  view->SetText(text);
  view->SetSel(start, end);
  return true;
}

void CGrinmarkDoc::TakeUndoSnapshot(const std::string& text) {
  m_strUndoText = text;
  m_undoMode.CopyPlacesFrom(m_smileMode);
  m_bCanUndo = true;
}

bool CGrinmarkDoc::DoSmile(CSmileMode& mode) { return SmileText(mode, nullptr); }

bool CGrinmarkDoc::SmileText(CSmileMode& mode, std::string* unshown) {
  CTextView* view = m_host.ActiveView();
  if (view == nullptr || m_bBusy) return false;
  const CBusyScope busy(m_bBusy);
  // Stand-ins are kept apart in the text shown.
  if (unshown != nullptr && !m_fileForm.StandIns().empty()) {
    ShowAsRead(*unshown);
    unshown = nullptr;
  }
  if (!KeepStandInsApart(mode)) return false;

  CProgressDlg progress(m_host.CreateProgressWindow(), m_host.MainWindowRect());
  progress.SetCaption(document_texts::kCaptionGetText);
  std::string text = unshown != nullptr ? std::move(*unshown) : view->GetText();

  TakeUndoSnapshot(text);
  m_smileMode.ClearPlaces();

  // The filters follow the active mode's flags, also for a temporary mode.
  // A text not shown yet is shown as read (the undo text) when the run stops.
  ESmileResult result = ESmileResult::kSmiled;
  try {
    CRandomSource random = SeededSource();
    result = FilterAndSmile(mode, InputFiltersOf(m_smileMode), text, view->GetLimitText(), progress,
                            random);
  } catch (...) {
    if (unshown != nullptr) ShowAsRead(m_strUndoText);
    throw;
  }
  if (result == ESmileResult::kPastCapacity) {
    if (unshown != nullptr) ShowAsRead(m_strUndoText);
    m_host.MessageBox().ShowMessage(texts::kCapacityExceeded);
    m_smileMode.CopyPlacesFrom(m_undoMode);
    MarkPlacesInView();
    m_bCanUndo = false;
    return false;
  }
  progress.SetCaption(document_texts::kCaptionSetText);
  view->SetText(text);
  if (&mode != &m_smileMode) m_smileMode.CopyPlacesFrom(mode);
  MarkPlacesInView();
  view->FitFrameToText();
  return true;
}

// --- Commands that replace the whole text.

void CGrinmarkDoc::OnReload() {
  if (m_host.ActiveView() == nullptr || m_strPathName.empty()) return;
  // In the encoding the user chose for the file, if any.
  Open(m_strPathName, m_pChosenEncoding);
}

void CGrinmarkDoc::OnSmileAgain() {
  if (m_host.ActiveView() == nullptr) return;
  DoSmile(m_smileMode);
}

void CGrinmarkDoc::OnSmileOtherFile() {
  if (m_host.ActiveView() == nullptr) return;
  const std::optional<std::string> path = m_host.FileDialogs().GetOpenFileName(
      document_texts::kSmileFileTitle, document_texts::kSmileFileFilter);
  if (!path) return;

  // A mode of its own for this one pass: the file's rules with the active
  // mode's frequency; the active mode's rules, name and path stay.
  CSmileMode otherMode;
  otherMode.Prepare(&m_host.MessageBox(), &CCp932Codec::Instance());
  otherMode.SetFrequency(m_smileMode.Frequency());
  // A file that does not load runs no pass (the built-in rules it falls back
  // to go with the temporary mode).
  if (!otherMode.LoadModeFileOrDefaults(*path, m_host.MessageBox())) return;
  DoSmile(otherMode);
}

void CGrinmarkDoc::OnUndo() {
  CTextView* view = m_host.ActiveView();
  if (view == nullptr || !m_bCanUndo) return;
  view->SetText(m_strUndoText);
  m_smileMode.CopyPlacesFrom(m_undoMode);
  MarkPlacesInView();
  view->FitFrameToText();
  m_bCanUndo = false;
}

}  // namespace grinmark
