/*
 * Builds a fixed-size settings dialog in code and moves the settings between its controls and the
 * caller's SSettingsValues. DoModal fills the controls and runs the dialog; accept then checks the
 * input on a copy, so the caller's values change only when the run ends with OK. The mask boxes
 * are also checked on each typed edit, which can be taken back. Loading a mode file goes round
 * this path: it acts at once on the mode given to DoModal, and Cancel does not undo it. That mode
 * pointer is set only while DoModal runs, so code reached at other times must expect null.
 */
#include "shell/settings_dlg.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "document/document_texts.h"
#include "encoding/cp932_codec.h"
#include "engine/smile_mode.h"
#include "engine/text_limit.h"
#include "engine/texts.h"
#include "shell/shell_texts.h"

namespace grinmark {

// Maps dialog units of the dialog's font to pixels.
class CDialogUnits {
 public:
  explicit CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The mean width of the 52 letters, rounded to the nearest pixel: a width of 390 gives 390 /
    // 26 = 15, then (15 + 1) / 2 = 8 for a mean of 7.5.
    m_nBaseX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    m_nBaseY = metrics.height();
  }
  QRect Rect(const QRect& du) const {
    return {X(du.x()), Y(du.y()), X(du.width()), Y(du.height())};
  }
  // A horizontal unit is a quarter of the mean letter width and a vertical one an eighth of the
  // font height. Multiplying first keeps the precision: 50 units at a base of 7 give 350 / 4 = 87
  // pixels.
  int X(int du) const { return du * m_nBaseX / 4; }
  int Y(int du) const { return du * m_nBaseY / 8; }

 private:
  int m_nBaseX;
  int m_nBaseY;
};

namespace {

constexpr char kDialogFont[] = "ＭＳ Ｐゴシック";
constexpr int kDialogFontPoints = 9;
constexpr int kWidthDu = 251;
constexpr int kHeightDu = 175;  // with the row of the text limit and its note

constexpr int kMinFrequency = 5;
constexpr int kMaxFrequency = 100;
// Both limits count bytes of code page 932, where a half-width character takes one byte and a
// full-width one takes two.
constexpr std::size_t kHankakuLimit = 1;
constexpr std::size_t kZenkakuLimit = 2;

// A whole number, optionally signed, with blanks around it; nullopt for
// anything else, a number past the 32-bit range included.
std::optional<int> ParseInteger(const QString& text) {
  const std::string bytes = text.trimmed().toStdString();
  if (bytes.empty()) return std::nullopt;
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(bytes.c_str(), &end, 10);
  // Without digits strtol leaves end at the start of the text; testing that first keeps end[-1]
  // from reading before the buffer.
  const bool digitsSeen = end != bytes.c_str() && (end[-1] >= '0' && end[-1] <= '9');
  // "12a" fails because end stops at the "a". 3000000000 fails by ERANGE where long has 32 bits,
  // and by the comparison with the int limits where it has 64.
  if (!digitsSeen || *end != '\0' || errno == ERANGE || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

QString FromCp932(const std::string& bytes) {
  return QString::fromStdString(CCp932Codec::Instance().Cp932ToUtf8(bytes));
}

// A control of the dialog: its caption (none for an edit box), its name for
// the tests, and its rectangle in dialog units.
template <typename T>
T* MakeControl(QWidget* dialog, const CDialogUnits& du, const char* text, const char* name,
               const QRect& rect) {
  // The dialog is the Qt parent and deletes the control, so the raw pointers kept in the members
  // need no cleanup.
  auto* control = new T(dialog);
  if constexpr (std::is_same_v<T, QGroupBox>) {
    control->setTitle(QString::fromUtf8(text));
  } else if constexpr (!std::is_same_v<T, QLineEdit> && !std::is_same_v<T, QSpinBox>) {
    // Edit and spin boxes ignore the text argument; FillControls gives them their contents.
    control->setText(QString::fromUtf8(text));
  }
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(du.Rect(rect));
  return control;
}

// Makes label the buddy of box and names the box by it, for a screen reader.
void NameByLabel(QLabel* label, QWidget* box) {
  label->setBuddy(box);
  box->setAccessibleName(label->text());
}

}  // namespace

CSettingsDlg::CSettingsDlg(CFileDialogs& fileDialogs, CMessageBox& messageBox, QWidget* parent)
    : QDialog(parent), m_fileDialogs(fileDialogs), m_messageBox(messageBox) {
  setWindowTitle(QString::fromUtf8(texts::kSettingsCaption));
  QFont dialogFont = font();
  dialogFont.setFamilies({QString::fromUtf8(kDialogFont), QStringLiteral("MS PGothic"),
                          QStringLiteral("Noto Sans CJK JP")});
  dialogFont.setPointSize(kDialogFontPoints);
  // Must come before CreateControls, which measures this font to turn dialog units into pixels.
  setFont(dialogFont);
  CreateControls();
}

CSettingsDlg::~CSettingsDlg() = default;

void CSettingsDlg::CreateControls() {
  const CDialogUnits du(font());
  setFixedSize(du.X(kWidthDu), du.Y(kHeightDu));
  // Made in tab order; the frames lie behind the controls they surround.
  QGroupBox* filterGroup = CreateButtonsAndFilters(du);
  QGroupBox* maskGroup = CreateFrequencyAndMasks(du);
  CreateTextLimit(du);
  // Later siblings are stacked on top, and the mode and filter frames are made after controls that
  // lie inside them. Without lowering, those frames would cover these controls and take their
  // mouse clicks.
  for (QGroupBox* frame : {m_pModeGroup, filterGroup, maskGroup}) frame->lower();
  QWidget* const tabOrder[] = {m_pOk,          m_pCancel,     m_pLoad,      m_pHTMLCut,
                               m_pCPPCut,      m_pReturnCode, m_pFrequency, m_zenkaku.edit,
                               m_hankaku.edit, m_pTextLimit};
  // Each call links a control to the one before it, so the loop starts at 1 and ten controls need
  // nine links.
  for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
    setTabOrder(tabOrder[i - 1], tabOrder[i]);
  }
  m_pOk->setDefault(true);
  ConnectControls();
}

QGroupBox* CSettingsDlg::CreateButtonsAndFilters(const CDialogUnits& du) {
  m_pOk = MakeControl<QPushButton>(this, du, "OK", "okButton", {194, 7, 50, 14});
  m_pCancel =
      MakeControl<QPushButton>(this, du, texts::kSettingsCancel, "cancelButton", {194, 24, 50, 14});
  m_pLoad =
      MakeControl<QPushButton>(this, du, texts::kSettingsLoad, "loadButton", {107, 51, 47, 15});
  m_pHTMLCut = MakeControl<QCheckBox>(this, du, "HTML", "htmlCutCheck", {175, 62, 53, 15});
  m_pCPPCut =
      MakeControl<QCheckBox>(this, du, texts::kSettingsCppCut, "cppCutCheck", {175, 78, 53, 15});
  m_pModeGroup = MakeControl<QGroupBox>(this, du, "", "modeGroup", {7, 7, 155, 66});
  // No mode is set during construction, so this gives the frame only its accessible name; the
  // title follows in DoModal.
  ShowModeName();
  QGroupBox* filterGroup =
      MakeControl<QGroupBox>(this, du, texts::kSettingsFilters, "filterGroup", {171, 53, 63, 58});
  m_pReturnCode = MakeControl<QCheckBox>(this, du, texts::kSettingsReturnCode, "returnCodeCheck",
                                         {175, 95, 53, 10});
  return filterGroup;
}

QGroupBox* CSettingsDlg::CreateFrequencyAndMasks(const CDialogUnits& du) {
  auto* frequencyLabel =
      MakeControl<QLabel>(this, du, texts::kSettingsFrequency, "frequencyLabel", {15, 33, 43, 11});
  m_pFrequency = MakeControl<QLineEdit>(this, du, "", "frequencyEdit", {61, 33, 41, 11});
  MakeControl<QLabel>(this, du, texts::kSettingsPercent, "percentLabel", {112, 33, 21, 11});
  QGroupBox* maskGroup =
      MakeControl<QGroupBox>(this, du, texts::kSettingsMasks, "maskGroup", {7, 81, 155, 31});
  auto* zenkakuLabel =
      MakeControl<QLabel>(this, du, texts::kSettingsZenkaku, "zenkakuLabel", {16, 95, 15, 8});
  auto* hankakuLabel =
      MakeControl<QLabel>(this, du, texts::kSettingsHankaku, "hankakuLabel", {77, 95, 15, 8});
  m_zenkaku.edit = MakeControl<QLineEdit>(this, du, "", "zenkakuEdit", {38, 93, 15, 14});
  m_hankaku.edit = MakeControl<QLineEdit>(this, du, "", "hankakuEdit", {98, 92, 15, 14});
  // The default limit of 0 would make OnMaskEdited refuse every character typed into an empty box.
  m_zenkaku.limit = kZenkakuLimit;
  m_hankaku.limit = kHankakuLimit;
  NameByLabel(frequencyLabel, m_pFrequency);
  NameByLabel(zenkakuLabel, m_zenkaku.edit);
  NameByLabel(hankakuLabel, m_hankaku.edit);
  return maskGroup;
}

void CSettingsDlg::CreateTextLimit(const CDialogUnits& du) {
  auto* textLimitLabel =
      MakeControl<QLabel>(this, du, texts::kSettingsTextLimit, "textLimitLabel", {7, 120, 60, 10});
  m_pTextLimit = MakeControl<QSpinBox>(this, du, "", "textLimitSpin", {70, 118, 80, 13});
  // Has to be set before FillControls sets a value, since a spin box forces values into its
  // current range, by default 0 to 99.
  m_pTextLimit->setRange(static_cast<int>(kTextLimit), static_cast<int>(kMaxTextLimit));
  m_pTextLimit->setSingleStep(1 << 20);  // 1 MiB: from 1 MiB - 1 to 2 MiB - 1 and on
  m_pTextLimit->setGroupSeparatorShown(true);
  MakeControl<QLabel>(this, du, texts::kSettingsBytes, "bytesLabel", {154, 120, 30, 10});
  auto* note = MakeControl<QLabel>(this, du, texts::kSettingsTextLimitNote, "textLimitNote",
                                   {7, 135, 237, 34});
  note->setWordWrap(true);
  NameByLabel(textLimitLabel, m_pTextLimit);
  m_pTextLimit->setAccessibleDescription(note->text());
}

void CSettingsDlg::ConnectControls() {
  connect(m_pOk, &QPushButton::clicked, this, &CSettingsDlg::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &CSettingsDlg::reject);
  connect(m_pLoad, &QPushButton::clicked, this, &CSettingsDlg::OnLoadModeFile);
  // textEdited reports only the user's edits, not setText. So SetMask can fill in any stored text,
  // and OnMaskEdited can restore the old text without calling itself again.
  connect(m_zenkaku.edit, &QLineEdit::textEdited, this,
          [this](const QString& text) { OnMaskEdited(m_zenkaku, text); });
  connect(m_hankaku.edit, &QLineEdit::textEdited, this,
          [this](const QString& text) { OnMaskEdited(m_hankaku, text); });
}

bool CSettingsDlg::DoModal(CSmileMode& mode, SSettingsValues& values) {
  // Set before FillControls, which shows the mode's name through this pointer.
  m_pMode = &mode;
  m_values = values;
  FillControls(values);
  m_pOk->setFocus();
  const bool accepted = exec() == QDialog::Accepted;
  if (accepted) values = m_values;
  m_pMode = nullptr;
  return accepted;
}

void CSettingsDlg::FillControls(const SSettingsValues& values) {
  m_pHTMLCut->setChecked(values.htmlCut != 0);
  m_pCPPCut->setChecked(values.cppCut != 0);
  m_pReturnCode->setChecked(values.returnCode != 0);
  // Shown unclamped: a stored frequency outside the range appears as it is, and OK refuses it
  // until it is corrected.
  m_pFrequency->setText(QString::number(values.frequency));
  SetMask(m_hankaku, values.hankaku);
  SetMask(m_zenkaku, values.zenkaku);
  // A limit of 0 counts as unset and shows the smallest one. Clamping happens before the cast, so
  // a huge stored value cannot wrap to a negative int.
  m_pTextLimit->setValue(static_cast<int>(std::clamp(
      values.textLimit == 0 ? kTextLimit : values.textLimit, kTextLimit, kMaxTextLimit)));
  ShowModeName();
}

void CSettingsDlg::accept() {
  // Works on a copy, so a failed check leaves m_values untouched; returning without
  // QDialog::accept keeps the dialog open.
  SSettingsValues values = m_values;
  if (!ExchangeFromControls(values)) return;
  m_values = values;
  QDialog::accept();
}

// In the order of the boxes; stops at the first that fails.
bool CSettingsDlg::ExchangeFromControls(SSettingsValues& values) {
  values.htmlCut = m_pHTMLCut->isChecked() ? 1 : 0;
  values.cppCut = m_pCPPCut->isChecked() ? 1 : 0;
  values.returnCode = m_pReturnCode->isChecked() ? 1 : 0;

  const std::optional<int> frequency = ParseInteger(m_pFrequency->text());
  if (!frequency) {
    Fail(m_pFrequency, texts::kNotAnInteger);
    return false;
  }
  values.frequency = *frequency;
  if (*frequency < kMinFrequency || *frequency > kMaxFrequency) {
    Fail(m_pFrequency, texts::RangeMessage(kMinFrequency, kMaxFrequency));
    return false;
  }

  // Hankaku is checked first, so when both masks fail, the message and the focus go to that box.
  for (auto [box, field] :
       {std::pair{&m_hankaku, &values.hankaku}, std::pair{&m_zenkaku, &values.zenkaku}}) {
    const std::optional<std::string> bytes = MaskBytes(*box, box->edit->text());
    // Catches what OnMaskEdited never sees, such as a stored mask that is too long and was left
    // unedited. A character without a code page 932 form gets the same message.
    if (!bytes || bytes->size() > box->limit) {
      Fail(box->edit, texts::LengthMessage(box->limit));
      return false;
    }
    *field = *bytes;
  }
  // Makes the box take text still being typed. Unlike the other boxes this one cannot fail,
  // because the spin box corrects unacceptable text itself.
  m_pTextLimit->interpretText();
  values.textLimit = static_cast<std::size_t>(m_pTextLimit->value());
  ShowModeName();
  return true;
}

void CSettingsDlg::Fail(QWidget* control, const std::string& message) {
  // The message comes first, so the focus goes to the box once it is closed; the selected text is
  // then replaced by the next key typed.
  m_messageBox.ShowMessage(message);
  control->setFocus();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->selectAll();
}

void CSettingsDlg::ShowModeName() {
  const std::string name =
      m_pMode != nullptr ? CCp932Codec::Instance().Cp932ToUtf8(m_pMode->ModeName()) : std::string();
  if (m_pMode != nullptr) m_pModeGroup->setTitle(QString::fromStdString(name));
  m_pModeGroup->setAccessibleName(QString::fromStdString(texts::ModeGroupName(name)));
}

void CSettingsDlg::OnLoadModeFile() {
  const std::optional<std::string> path = m_fileDialogs.GetOpenFileName(
      document_texts::kSmileFileTitle, document_texts::kSmileFileFilter);
  if (path && m_pMode != nullptr) {
    m_pMode->LoadModeFileOrDefaults(*path, m_messageBox);
    ShowModeName();
  }
  // Done even when no file was chosen: the focus leaves the load button, and Enter presses OK
  // again.
  m_pOk->setFocus();
  m_pOk->setDefault(true);
}

void CSettingsDlg::SetMask(SMaskBox& box, const std::string& bytes) {
  box.givenBytes = bytes;
  box.givenText = FromCp932(bytes);
  // The given text is the first one to fall back to when a typed edit is refused, even if it is
  // over the limit.
  box.accepted = box.givenText;
  box.edit->setText(box.givenText);
}

std::optional<std::string> CSettingsDlg::MaskBytes(const SMaskBox& box, const QString& text) {
  // Converting back could give other bytes, since code page 932 has several codes for some
  // characters. Typing the given text again also brings its own bytes back.
  if (text == box.givenText) return box.givenBytes;
  return CCp932Codec::Instance().Utf8ToCp932(text.toStdString());
}

void CSettingsDlg::OnMaskEdited(SMaskBox& box, const QString& text) {
  const std::optional<std::string> bytes = MaskBytes(box, text);
  const std::optional<std::string> before = MaskBytes(box, box.accepted);
  // Lets a text over the limit be cut down step by step: with a limit of 1 and 3 bytes given, an
  // edit to 2 bytes is accepted although it is still too long.
  const bool shorter = bytes && before && bytes->size() < before->size();
  if (bytes && (bytes->size() <= box.limit || shorter)) {
    box.accepted = text;
    return;
  }
  // Moves the cursor back by what the refused edit added. With a limit of 2, typing a second
  // full-width character after the first gives 2 - (2 - 1) = 1, the place before the edit.
  const qsizetype cursor = box.edit->cursorPosition() - (text.size() - box.accepted.size());
  box.edit->setText(box.accepted);
  box.edit->setCursorPosition(static_cast<int>(std::max<qsizetype>(0, cursor)));
}

}  // namespace grinmark
