// The settings dialog: smile frequency, the three input filters, the two mask
// characters, the view's text limit, and a button that loads a smile-mode file
// into the mode at once.
// Validates on OK with the fixed messages and keeps the focus on the failing box.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>
#include <string>

#include "document/file_dialogs.h"
#include "document/message_box.h"
#include "document/settings_editor.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace grinmark {

class CDialogUnits;

class CSettingsDlg final : public QDialog, public CSettingsEditor {
  Q_OBJECT

 public:
  // fileDialogs and messageBox are not owned and must outlive the dialog.
  CSettingsDlg(CFileDialogs& fileDialogs, CMessageBox& messageBox, QWidget* parent);
  ~CSettingsDlg() override;

  bool DoModal(CSmileMode& mode, SSettingsValues& values) override;

  // Closes with OK only when every box holds valid input.
  void accept() override;

 private slots:
  void OnLoadModeFile();

 private:
  // A mask box with its limit in code page 932 bytes and the text it was given,
  // whose bytes are kept as they were while the box is left unchanged.
  struct SMaskBox {
    QLineEdit* edit = nullptr;
    std::size_t limit = 0;
    std::string givenBytes;
    QString givenText;
    QString accepted;  // the box's text after the last accepted edit
  };

  // Makes the controls, from the OK button to the text limit, in tab order.
  void CreateControls();
  // The buttons, the filter boxes and the mode's frame; returns the filters' frame.
  QGroupBox* CreateButtonsAndFilters(const CDialogUnits& du);
  // The frequency box and the two mask boxes; returns the masks' frame.
  QGroupBox* CreateFrequencyAndMasks(const CDialogUnits& du);
  // The text limit's box with its label and note.
  void CreateTextLimit(const CDialogUnits& du);
  void ConnectControls();
  void FillControls(const SSettingsValues& values);
  bool ExchangeFromControls(SSettingsValues& values);
  void ShowModeName();
  void Fail(QWidget* control, const std::string& message);
  static void SetMask(SMaskBox& box, const std::string& bytes);
  // The box's text as code page 932 bytes; nullopt when a character has none.
  static std::optional<std::string> MaskBytes(const SMaskBox& box, const QString& text);
  // Refuses a typed change that makes the box longer than its limit.
  static void OnMaskEdited(SMaskBox& box, const QString& text);

  CFileDialogs& m_fileDialogs;
  CMessageBox& m_messageBox;
  CSmileMode* m_pMode = nullptr;  // the mode being edited, only while DoModal runs
  SSettingsValues m_values;

  // Children of the dialog.
  QPushButton* m_pOk = nullptr;
  QPushButton* m_pCancel = nullptr;
  QPushButton* m_pLoad = nullptr;
  QCheckBox* m_pHTMLCut = nullptr;
  QCheckBox* m_pCPPCut = nullptr;
  QGroupBox* m_pModeGroup = nullptr;
  QCheckBox* m_pReturnCode = nullptr;
  QLineEdit* m_pFrequency = nullptr;
  SMaskBox m_zenkaku;
  SMaskBox m_hankaku;
  QSpinBox* m_pTextLimit = nullptr;
};

}  // namespace grinmark
