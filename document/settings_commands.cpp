// The settings command and the HTML save.
#include <filesystem>
#include <optional>
#include <system_error>

#include "document/document_texts.h"
#include "document/file_bytes.h"
#include "document/grinmark_doc.h"
#include "document/progress_dlg.h"
#include "encoding/file_encoding.h"
#include "engine/texts.h"
#include "transforms/html_export.h"

namespace grinmark {
namespace {

SSettingsValues ValuesOf(const CSmileMode& mode) {
  SSettingsValues values;
  values.htmlCut = mode.HTMLCut() ? 1 : 0;
  values.cppCut = mode.CPPCut() ? 1 : 0;
  values.returnCode = mode.ReturnCode() ? 1 : 0;
  values.frequency = mode.Frequency();
  values.hankaku = mode.Hankaku();
  values.zenkaku = mode.Zenkaku();
  return values;
}

void ApplyValues(const SSettingsValues& values, CSmileMode& mode) {
  mode.SetFrequency(values.frequency);
  mode.SetHTMLCut(values.htmlCut != 0);
  mode.SetCPPCut(values.cppCut != 0);
  mode.SetReturnCode(values.returnCode != 0);
  mode.SetZenkaku(values.zenkaku);
  mode.SetHankaku(values.hankaku);
}

}  // namespace

void CGrinmarkDoc::OnSettings() {
  CTextView* view = m_host.ActiveView();
  if (view == nullptr) return;
  std::unique_ptr<CSettingsEditor> dialog = m_host.CreateSettingsDialog();
  if (!dialog) return;
  const SSettingsValues before = ValuesOf(m_smileMode);
  SSettingsValues values = before;
  values.textLimit = view->GetLimitText();
  // The dialog's load button loads into the active mode at once; Cancel puts
  // back the rules, name and path it had, also after a load that failed.
  CSmileMode rulesBefore;
  rulesBefore.CopyRulesFrom(m_smileMode);

  if (dialog->DoModal(m_smileMode, values)) {
    ApplyValues(values, m_smileMode);
    if (KeepStandInsApart(m_smileMode)) {
      if (values.textLimit != 0) view->SetLimitText(values.textLimit);
      if (!m_strPathName.empty() && m_host.MessageBox().AskYesNo(document_texts::kReloadQuestion)) {
        OnOpenDocument(m_strPathName);
      }
      return;
    }
    // Masks or rules that the stand-ins of the text leave no room for are
    // refused: everything goes back as it was, as on Cancel.
    ApplyValues(before, m_smileMode);
  }
  m_smileMode.CopyRulesFrom(rulesBefore);
}

void CGrinmarkDoc::OnSaveHtml() {
  CTextView* view = m_host.ActiveView();
  if (view == nullptr || m_bBusy) return;
  // The dialog opens in the document's folder.
  std::string folder;
  if (!m_strPathName.empty()) {
    folder = std::filesystem::path(m_strPathName).parent_path().string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
  }
  const std::optional<std::string> chosen = m_host.FileDialogs().GetSaveFileName(
      document_texts::kHtmlSaveTitle, document_texts::kHtmlSaveFilter, folder);
  if (!chosen) return;

  const CBusyScope busy(m_bBusy);
  CProgressDlg progress(m_host.CreateProgressWindow(), m_host.MainWindowRect());
  progress.SetCaption(document_texts::kCaptionGetText);
  std::string page = view->GetText();
  if (!ConvertToHTML(page, view->GetLimitText(), progress, m_fileForm.Encoding().HtmlCharset())) {
    m_host.MessageBox().ShowMessage(texts::kCapacityExceeded);
    return;
  }

  // A path without any '.' (folder names included) gets ".htm". The dialog
  // asked only about the name as chosen, so an existing file of the new name
  // is replaced only when the user agrees.
  std::string path = *chosen;
  if (path.find('.') == std::string::npos) {
    path += ".htm";
    std::error_code ec;
    if (std::filesystem::exists(path, ec) &&
        !m_host.MessageBox().AskYesNo(document_texts::ReplaceQuestion(path))) {
      return;
    }
  }

  // CR LF line ends as a text-mode file writes them, unless the file had LF ones.
  if (m_fileForm.LineEnds() == ELineEnds::kCrLf) page = ToTextModeFile(page);
  WriteInForm(m_fileForm, path, page);
}

}  // namespace grinmark
