#include "shell/grinmark_view.h"

#include <QApplication>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontDialog>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

#include "document/grinmark_doc.h"
#include "document/message_box.h"
#include "encoding/shown_text.h"
#include "shell/find_dialog.h"
#include "shell/help_window.h"
#include "shell/qt_message_box.h"
#include "shell/shell_settings_keys.h"
#include "shell/shell_texts.h"

namespace grinmark {
namespace {

// The font dialog's sample, in place of its Latin one.
constexpr char kFontSample[] = "あア亜ｱ Aa";
constexpr char kQtFontSample[] = "AaBbYyZz";

// Tabs stop at every eight widths of an "x", on screen and when measured.
int TabStop(const QFontMetrics& metrics) {
  return std::max(1, 8 * metrics.horizontalAdvance(QLatin1Char('x')));
}

}  // namespace

CGrinmarkView::CGrinmarkView(CSettingsStore& store, QWidget* parent)
    : QPlainTextEdit(parent),
      m_store(store),
      m_openHelp(&CHelpWindow::Open),
      m_startProcess([](const QString& program, const QStringList& args) {
        return QProcess::startDetached(program, args);
      }),
      m_look(store),
      m_fit(store, *this, m_look,
            {[this] {
               if (m_strText.empty()) return false;
               ShowPendingText();
               return true;
             },
             [this](std::size_t pos) { return PosToByte(pos); }}),
      m_printing(*this, {[this]() -> const QTextDocument& {
                           ShowPendingText();
                           return *document();
                         },
                         [this](const std::string& text) { ShowMessage(text); }}) {
  SetLimitText(static_cast<std::size_t>(std::max(
      0, store.GetProfileInt(keys::kSettings, keys::kTextLimit, static_cast<int>(kTextLimit)))));

  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setUndoRedoEnabled(false);
  setAccessibleName(QString::fromUtf8(texts::kViewName));
  verticalScrollBar()->setAccessibleName(QString::fromUtf8(texts::kViewScrollBarName));
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  ApplyColors();
  // Never editable by the user, also before the first initial update.
  ApplyLook();
  Decode();
  // Every way of scrolling (keys, the scroll bar, the find dialog, a search
  // for smiled places) and every new layout ends in an update of the viewport.
  connect(this, &QPlainTextEdit::updateRequest, this, [this] { AskForMarks(false); });
}

CGrinmarkView::~CGrinmarkView() {
  // The base classes, as they go, may still report scrolls and layouts.
  m_pDoc = nullptr;
  disconnect(this, &QPlainTextEdit::updateRequest, this, nullptr);
  m_look.SaveFontAndColors(m_store);
  m_fit.Save(m_store);
  m_look.SaveHighlight(m_store);
  m_store.WriteProfileInt(keys::kSettings, keys::kTextLimit, static_cast<int>(m_nTextLimit));
}

void CGrinmarkView::SetLimitText(std::size_t limit) {
  m_nTextLimit = std::clamp(limit, kTextLimit, kMaxTextLimit);
}

void CGrinmarkView::OnInitialUpdate() {
  if (m_pDoc != nullptr && !m_pDoc->IsViewReady()) {
    m_pDoc->SetViewReady();
    const std::string path = m_pDoc->GetPathName();
    if (!path.empty()) m_pDoc->OnOpenDocument(path);
    ApplyLook();
  }
  // The text read before, where this open did not replace it.
  ShowPendingText();
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

void CGrinmarkView::ApplyLook() {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFont(m_look.Font());
  setTabStopDistance(TabStop(QFontMetrics(m_look.Font())));
}

void CGrinmarkView::ApplyColors() {
  QPalette colors = palette();
  m_look.ColorPalette(colors);
  setPalette(colors);
  ApplyHighlights();
  viewport()->update();
}

void CGrinmarkView::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  // A style (or style sheet) may paint the view in colours of its own.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    ApplyHighlights();
  }
}

void CGrinmarkView::MarkPlaces(const std::vector<SSmiledPlace>& places) {
  if (m_look.SetPlaces(places)) ApplyHighlights();
}

// The lines from the top edge of the viewport to its bottom edge, the ones
// partly in view included. The document marks only the places in this range:
// the view lays out the line of every mark it is given, which for all the
// places of a long text takes long.
void CGrinmarkView::GetVisibleRange(std::size_t& from, std::size_t& to) const {
  // Nothing is in view before the first paint: finding the lines would lay
  // the text out at a size that showing the frame (maximised, perhaps) is
  // about to change.
  if (m_bTextPending || !m_bPainted) {
    from = to = 0;
    return;
  }
  QTextCursor top = cursorForPosition(QPoint(0, 0));
  top.movePosition(QTextCursor::StartOfLine);
  const QRect area = viewport()->rect();
  QTextCursor bottom = cursorForPosition(QPoint(area.right(), area.bottom()));
  bottom.movePosition(QTextCursor::EndOfLine);
  from = PosToByte(static_cast<std::size_t>(top.position()));
  // Past the line end, so that a place that starts with it counts.
  to = std::max(from, PosToByte(static_cast<std::size_t>(bottom.position()) + 1));
}

void CGrinmarkView::AskForMarks(bool always) {
  if (!m_bPainted) return;  // the first paint asks
  // Finding the lines in view may lay them out, which reports a new layout.
  if (m_bAskingForMarks) return;
  m_bAskingForMarks = true;
  std::pair<std::size_t, std::size_t> visible;
  GetVisibleRange(visible.first, visible.second);
  if (always || visible != m_lastVisible) {
    m_lastVisible = visible;
    if (m_pDoc != nullptr) m_pDoc->MarkPlacesInView();
  }
  m_bAskingForMarks = false;
}

void CGrinmarkView::ApplyHighlights() {
  if (m_bTextPending) return;  // applied when the text is shown
  setExtraSelections(m_look.Marks(
      *document(), m_strText.size(), [this](std::size_t byte) { return ByteToPos(byte); },
      palette()));
}

void CGrinmarkView::SetBackColor(const QColor& color) {
  m_look.SetBackColor(color);
  ApplyColors();
}

void CGrinmarkView::SetTextColor(const QColor& color) {
  m_look.SetTextColor(color);
  ApplyColors();
}

void CGrinmarkView::ApplyFont(const QFont& chosen) {
  m_look.SetFont(chosen);
  ApplyLook();
}

// --- The text.

void CGrinmarkView::Decode() {
  // A character takes at least as many bytes as units shown.
  const std::size_t bytes = m_strText.size();
  // Room to spare: a smile run makes the text a little longer, and growing
  // would copy what is about to be overwritten. Only what is written is touched.
  if (m_nShownRoom < bytes + 1) {
    const std::size_t room = bytes + bytes / 8 + 1;
    m_strShown = QString();
    m_strShown.reserve(static_cast<qsizetype>(room));
    m_posByte = std::make_unique_for_overwrite<std::uint32_t[]>(room);
    m_nShownRoom = room;
  }
  m_strShown.resize(static_cast<qsizetype>(bytes));
  const std::size_t units = CShownText::Decode(
      m_strText, m_pStandIns, reinterpret_cast<char16_t*>(m_strShown.data()), m_posByte.get());
  m_strShown.resize(static_cast<qsizetype>(units));
}

std::size_t CGrinmarkView::ByteToPos(std::size_t byteOffset) const {
  return CShownText::PosOf(m_posByte.get(), ShownUnits(), byteOffset);
}

std::size_t CGrinmarkView::PosToByte(std::size_t pos) const {
  return m_posByte[std::min(pos, ShownUnits())];
}

void CGrinmarkView::SetText(const std::string& text) {
  m_strText = text;
  // Before the first initial update the document reads its file into the
  // view unsmiled, and that update reads it again and smiles it: the text is
  // decoded and shown only once it is needed.
  if (m_pDoc != nullptr && !m_pDoc->IsViewReady()) {
    m_bTextPending = true;
    return;
  }
  ShowText();
}

void CGrinmarkView::ShowText() {
  m_bTextPending = false;
  Decode();
  setPlainText(m_strShown);
  ApplyHighlights();
  AskForMarks(true);
}

void CGrinmarkView::ShowPendingText() {
  if (m_bTextPending) ShowText();
}

void CGrinmarkView::paintEvent(QPaintEvent* event) {
  if (!m_bPainted) {
    m_bPainted = true;
    AskForMarks(true);
  }
  QPlainTextEdit::paintEvent(event);
}

void CGrinmarkView::showEvent(QShowEvent* event) {
  ShowPendingText();
  QPlainTextEdit::showEvent(event);
}

void CGrinmarkView::ReplaceSel(const std::string& text) {
  ShowPendingText();
  std::size_t start = 0;
  std::size_t end = 0;
  GetSel(start, end);
  const QString before = std::move(m_strShown);
  m_strShown = QString();
  m_strText.replace(start, end - start, text);
  Decode();

  // Only the part of the shown text that differs is replaced: the new bytes
  // may join with their neighbours (a lead byte, a CR before an LF).
  const qsizetype oldSize = before.size();
  const qsizetype newSize = m_strShown.size();
  const QChar* oldText = before.constData();
  const QChar* newText = m_strShown.constData();
  qsizetype prefix =
      std::mismatch(oldText, oldText + std::min(oldSize, newSize), newText).first - oldText;
  if (prefix > 0 && oldText[prefix - 1].isHighSurrogate()) --prefix;
  qsizetype suffix = 0;
  const qsizetype maxSuffix = std::min(oldSize, newSize) - prefix;
  while (suffix < maxSuffix && oldText[oldSize - 1 - suffix] == newText[newSize - 1 - suffix]) {
    ++suffix;
  }
  if (suffix > 0 && oldText[oldSize - suffix].isLowSurrogate()) --suffix;

  QTextCursor cursor(document());
  cursor.setPosition(static_cast<int>(prefix));
  cursor.setPosition(static_cast<int>(oldSize - suffix), QTextCursor::KeepAnchor);
  cursor.insertText(m_strShown.mid(prefix, newSize - suffix - prefix));

  QTextCursor caret = textCursor();
  caret.setPosition(static_cast<int>(ByteToPos(start + text.size())));
  setTextCursor(caret);
  ApplyHighlights();
  AskForMarks(true);
  if (m_pDoc != nullptr) m_pDoc->SetModifiedFlag(true);
}

void CGrinmarkView::GetSel(std::size_t& start, std::size_t& end) const {
  if (m_bTextPending) {
    start = end = 0;  // a text just set has its caret at the start
    return;
  }
  const QTextCursor cursor = textCursor();
  start = PosToByte(static_cast<std::size_t>(cursor.selectionStart()));
  end = PosToByte(static_cast<std::size_t>(cursor.selectionEnd()));
}

void CGrinmarkView::SetSel(std::size_t start, std::size_t end) {
  ShowPendingText();
  QTextCursor cursor = textCursor();
  cursor.setPosition(static_cast<int>(ByteToPos(start)));
  cursor.setPosition(static_cast<int>(ByteToPos(end)), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void CGrinmarkView::ScrollCaret() {
  ShowPendingText();
  ensureCursorVisible();
}

void CGrinmarkView::FitFrameToText() { m_fit.FitFrameToText(); }

// --- Commands.

void CGrinmarkView::OnFont() {
  // The dialog opens on the face shown (the stored one may be missing), with
  // a Japanese sample.
  QFontDialog dialog(m_look.ShownFont(), this);
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    if (edit->text() != QLatin1String(kQtFontSample)) continue;
    edit->setText(QString::fromUtf8(kFontSample));
    edit->setCursorPosition(0);  // the sample shows from its start
  }
  if (dialog.exec() != QDialog::Accepted) return;
  ApplyFont(dialog.selectedFont());
  // Qt's font dialog has no colour: the text colour is asked for next.
  const QColor color =
      QColorDialog::getColor(m_look.TextColor(), this, QString::fromUtf8(texts::kTextColorTitle));
  if (color.isValid()) SetTextColor(color);
  FitFrameToText();
}

void CGrinmarkView::OnBackColor() {
  const QColor color =
      QColorDialog::getColor(m_look.BackColor(), this, QString::fromUtf8(texts::kBackColorTitle));
  if (color.isValid()) SetBackColor(color);
}

void CGrinmarkView::OnHighlightPlaces() {
  m_look.ToggleHighlightPlaces();
  ApplyHighlights();
  emit highlightPlacesChanged(m_look.IsHighlightPlaces());
}

void CGrinmarkView::OnAutoResize() {
  m_fit.ToggleAutoResize();
  emit autoResizeChanged(m_fit.IsAutoResize());
  FitFrameToText();
}

void CGrinmarkView::OnMinimize() { window()->showMinimized(); }

void CGrinmarkView::OnHelp() {
  if (!m_openHelp || !m_openHelp(this)) ShowMessage(texts::kHelpFailed);
}

void CGrinmarkView::ShowMessage(const std::string& text) {
  if (m_pMessageBox != nullptr) {
    m_pMessageBox->ShowMessage(text);
    return;
  }
  CQtMessageBox(this).ShowMessage(text);
}

void CGrinmarkView::OnFilePrint() { m_printing.PrintWithDialog(); }

void CGrinmarkView::OnFilePrintPreview() { m_printing.ShowPreview(); }

void CGrinmarkView::OnFind() {
  if (m_pFindDialog == nullptr) {
    m_pFindDialog = new CFindDialog(this);
    connect(m_pFindDialog, &CFindDialog::findNext, this, &CGrinmarkView::OnFindNext);
  }
  m_pFindDialog->Prime(textCursor().selectedText());
  m_pFindDialog->show();
  m_pFindDialog->raise();
  m_pFindDialog->activateWindow();
}

void CGrinmarkView::OnFindNext(const QString& text, bool matchCase, bool down) {
  QTextDocument::FindFlags flags;
  if (matchCase) flags |= QTextDocument::FindCaseSensitively;
  if (!down) flags |= QTextDocument::FindBackward;
  if (!find(text, flags)) QApplication::beep();
}

// --- Dropped files.

namespace {

QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  return paths;
}

}  // namespace

void CGrinmarkView::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  AskForMarks(false);
}

void CGrinmarkView::dragEnterEvent(QDragEnterEvent* event) {
  if (LocalFiles(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void CGrinmarkView::dragMoveEvent(QDragMoveEvent* event) {
  if (LocalFiles(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void CGrinmarkView::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  // A drop during a command (its progress window lets events through) is refused.
  if (paths.isEmpty() || (m_pDoc != nullptr && m_pDoc->IsBusy())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  OpenDroppedFiles(paths);
}

void CGrinmarkView::OpenDroppedFiles(const QStringList& paths) {
  if (m_pDoc != nullptr && m_pDoc->IsBusy()) return;
  window()->raise();
  window()->activateWindow();
  if (paths.isEmpty()) return;

  const std::string first = paths.front().toStdString();
  if (m_pDoc != nullptr && m_pDoc->OnOpenDocument(first)) m_pDoc->SetPathName(first, true);

  const QString program = QCoreApplication::applicationFilePath();
  for (qsizetype i = 1; i < paths.size(); ++i) {
    if (m_startProcess) m_startProcess(program, QStringList{paths[i]});
  }
}

}  // namespace grinmark
