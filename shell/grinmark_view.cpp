#include "grinmark_view.h"

#include <QApplication>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontDialog>
#include <QFontMetrics>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "../document/grinmark_doc.h"
#include "../document/message_box.h"
#include "../encoding/display_text.h"
#include "../engine/settings_keys.h"
#include "find_dialog.h"
#include "help_window.h"
#include "qt_message_box.h"

namespace grinmark {
namespace {

constexpr char kHelpFailed[] = "ﾍﾙﾌﾟの起動に失敗しました。";
constexpr char kLineBreak[] = "\r\n";

// Faces that show Japanese, tried when the stored face is missing or lacks a
// character.
const QStringList& JapaneseFallbacks() {
  static const QStringList faces = {QStringLiteral("Noto Sans Mono CJK JP"),
                                    QStringLiteral("Noto Sans CJK JP")};
  return faces;
}

QColor FromColorRef(std::uint32_t color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

std::uint32_t ToColorRef(const QColor& color) {
  return static_cast<std::uint32_t>(color.red()) |
         (static_cast<std::uint32_t>(color.green()) << 8) |
         (static_cast<std::uint32_t>(color.blue()) << 16);
}

QFont MakeFont(const QString& face, int sizeTenths) {
  QFont font;
  font.setFamilies(QStringList{face} + JapaneseFallbacks());
  if (sizeTenths > 0) font.setPointSizeF(sizeTenths / 10.0);
  return font;
}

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
      }) {
  m_strFontFace = QString::fromStdString(
      store.GetProfileString(keys::kSettings, keys::kFont, keys::kDefaultFont));
  m_nFontSize = store.GetProfileInt(keys::kSettings, keys::kFontSize, keys::kDefaultFontSize);
  m_font = MakeFont(m_strFontFace, m_nFontSize);
  m_nBackColor = static_cast<std::uint32_t>(
      store.GetProfileInt(keys::kSettings, keys::kBackColor, keys::kDefaultBackColor));
  m_nTextColor = static_cast<std::uint32_t>(
      store.GetProfileInt(keys::kSettings, keys::kTextColor, keys::kDefaultTextColor));
  m_bAutoResize =
      store.GetProfileInt(keys::kSettings, keys::kAutoResize, keys::kDefaultAutoResize) != 0;

  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setUndoRedoEnabled(false);
  setAcceptDrops(false);
  viewport()->setAcceptDrops(false);
  ApplyColors();
  // Never editable by the user, also before the first initial update.
  ApplyLook();
  Decode();
}

CGrinmarkView::~CGrinmarkView() {
  m_store.WriteProfileInt(keys::kSettings, keys::kTextColor, static_cast<int>(m_nTextColor));
  m_store.WriteProfileInt(keys::kSettings, keys::kBackColor, static_cast<int>(m_nBackColor));
  m_store.WriteProfileString(keys::kSettings, keys::kFont, m_strFontFace.toStdString());
  m_store.WriteProfileInt(keys::kSettings, keys::kFontSize, m_nFontSize);
  m_store.WriteProfileInt(keys::kSettings, keys::kAutoResize, m_bAutoResize ? 1 : 0);
}

void CGrinmarkView::OnInitialUpdate() {
  if (m_pDoc != nullptr && !m_pDoc->m_bViewReady) {
    m_pDoc->m_bViewReady = true;
    const std::string path = m_pDoc->GetPathName();
    if (!path.empty()) m_pDoc->OnOpenDocument(path);
    ApplyLook();
  }
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

void CGrinmarkView::ApplyLook() {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFont(m_font);
  setTabStopDistance(TabStop(QFontMetrics(m_font)));
}

void CGrinmarkView::ApplyColors() {
  QPalette colors = palette();
  colors.setColor(QPalette::Base, FromColorRef(m_nBackColor));
  colors.setColor(QPalette::Text, FromColorRef(m_nTextColor));
  setPalette(colors);
  viewport()->update();
}

QColor CGrinmarkView::BackColor() const { return FromColorRef(m_nBackColor); }
QColor CGrinmarkView::TextColor() const { return FromColorRef(m_nTextColor); }

void CGrinmarkView::SetBackColor(const QColor& color) {
  m_nBackColor = ToColorRef(color);
  ApplyColors();
}

void CGrinmarkView::SetTextColor(const QColor& color) {
  m_nTextColor = ToColorRef(color);
  ApplyColors();
}

void CGrinmarkView::ApplyFont(const QFont& chosen) {
  m_strFontFace = chosen.family();
  m_nFontSize = static_cast<int>(std::lround(chosen.pointSizeF() * 10));
  m_font = MakeFont(m_strFontFace, m_nFontSize);
  m_font.setWeight(chosen.weight());
  m_font.setItalic(chosen.italic());
  m_font.setUnderline(chosen.underline());
  m_font.setStrikeOut(chosen.strikeOut());
  ApplyLook();
}

// --- The text.

void CGrinmarkView::Decode() {
  const CDisplayText display = CDisplayText::Decode(m_strText, m_pStandIns);
  const std::u16string& units = display.Utf16();
  const std::size_t unitCount = units.size();

  // A CR LF pair shows as one line break, and so does a lone CR or LF.
  std::vector<std::uint32_t> unitPos(unitCount + 1);
  std::vector<std::uint32_t> posUnit;
  posUnit.reserve(unitCount + 1);
  m_strShown.resize(static_cast<qsizetype>(unitCount));
  QChar* shown = m_strShown.data();
  std::uint32_t pos = 0;
  for (std::size_t unit = 0; unit < unitCount; ++unit) {
    char16_t c = units[unit];
    unitPos[unit] = pos;
    posUnit.push_back(static_cast<std::uint32_t>(unit));
    if (c == u'\r') {
      if (unit + 1 < unitCount && units[unit + 1] == u'\n') unitPos[++unit] = pos;
      c = u'\n';
    } else if (c == 0xFDD0 || c == 0xFDD1 || c == 0xFDEF || c == 0xFFFC) {
      c = 0xFFFD;  // the text document's own markers
    }
    shown[pos++] = QChar(c);
  }
  unitPos[unitCount] = pos;
  posUnit.push_back(static_cast<std::uint32_t>(unitCount));
  m_strShown.resize(pos);

  m_bytePos.resize(m_strText.size() + 1);
  for (std::size_t byte = 0; byte <= m_strText.size(); ++byte) {
    m_bytePos[byte] = unitPos[display.ByteToUnit(byte)];
  }
  m_posByte.resize(posUnit.size());
  for (std::size_t p = 0; p < posUnit.size(); ++p) {
    m_posByte[p] = static_cast<std::uint32_t>(display.UnitToByte(posUnit[p]));
  }
}

std::size_t CGrinmarkView::ByteToPos(std::size_t byteOffset) const {
  return m_bytePos[std::min(byteOffset, m_bytePos.size() - 1)];
}

std::size_t CGrinmarkView::PosToByte(std::size_t pos) const {
  return m_posByte[std::min(pos, m_posByte.size() - 1)];
}

void CGrinmarkView::SetText(const std::string& text) {
  m_strText = text;
  Decode();
  setPlainText(m_strShown);
}

void CGrinmarkView::ReplaceSel(const std::string& text) {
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
  if (m_pDoc != nullptr) m_pDoc->SetModifiedFlag(true);
}

void CGrinmarkView::GetSel(std::size_t& start, std::size_t& end) const {
  const QTextCursor cursor = textCursor();
  start = PosToByte(static_cast<std::size_t>(cursor.selectionStart()));
  end = PosToByte(static_cast<std::size_t>(cursor.selectionEnd()));
}

void CGrinmarkView::SetSel(std::size_t start, std::size_t end) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(static_cast<int>(ByteToPos(start)));
  cursor.setPosition(static_cast<int>(ByteToPos(end)), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void CGrinmarkView::ScrollCaret() { ensureCursorVisible(); }

// --- Fitting the frame.

int CGrinmarkView::FitWidth(std::string_view text, int fontSize,
                            const std::function<int(std::string_view line)>& measure) {
  int widest = 0;
  std::size_t lineStart = 0;
  for (std::size_t found; (found = text.find(kLineBreak, lineStart)) != std::string_view::npos;
       lineStart = found + 2) {
    widest = std::max(widest, measure(text.substr(lineStart, found + 2 - lineStart)));
  }
  const int m = fontSize / 10;
  const int last = measure(text.substr(lineStart));
  return std::max(kMinFitWidth, m + std::max(widest, last + m));
}

CGrinmarkView::SFrameFit CGrinmarkView::FitFrame(const QRect& frame, const QSize& view, int width,
                                                 int screenWidth) {
  QRect fitted = frame;
  fitted.setRight(frame.right() + (width - view.width()));
  fitted.setBottom(frame.bottom() + (width / 2 - view.height()));
  return {fitted, screenWidth < fitted.width()};
}

// line lies within m_strText; it is measured as shown, character by character
// without kerning, tabs expanded. advances caches the width of each UTF-16 unit
// (-1 for not yet measured).
int CGrinmarkView::MeasureLine(std::string_view line, const QFontMetrics& metrics,
                               std::vector<int>& advances) const {
  const std::size_t first = static_cast<std::size_t>(line.data() - m_strText.data());
  const auto from = static_cast<qsizetype>(ByteToPos(first));
  const auto to = static_cast<qsizetype>(ByteToPos(first + line.size()));
  const QChar* shown = m_strShown.constData();
  const int tabStop = TabStop(metrics);
  int width = 0;
  for (qsizetype i = from; i < to; ++i) {
    const QChar c = shown[i];
    if (c == u'\t') {
      width = (width / tabStop + 1) * tabStop;
    } else if (c.isHighSurrogate() && i + 1 < to && shown[i + 1].isLowSurrogate()) {
      width += metrics.horizontalAdvance(QString(shown + i, 2));
      ++i;
    } else {
      int& advance = advances[c.unicode()];
      if (advance < 0) advance = c == u'\n' ? 0 : metrics.horizontalAdvance(c);
      width += advance;
    }
  }
  return width;
}

void CGrinmarkView::FitFrameToText() {
  if (!m_bAutoResize || m_strText.empty()) return;
  const QFontMetrics metrics(m_font);
  std::vector<int> advances(0x10000, -1);
  const int width = FitWidth(m_strText, m_nFontSize, [&](std::string_view line) {
    return MeasureLine(line, metrics, advances);
  });

  QWidget* frame = window();
  const QRect frameRect = frame->frameGeometry();
  const QScreen* screen = frame->screen();
  const int screenWidth = screen != nullptr ? screen->geometry().width() : frameRect.width();
  const SFrameFit fit = FitFrame(frameRect, size(), width, screenWidth);
  if (fit.bMaximize) {
    frame->showMaximized();
    return;
  }
  const QSize client = frame->size() + (fit.frame.size() - frameRect.size());
  const bool wasNormal = !(frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
  if (!wasNormal) frame->showNormal();
  frame->resize(client);
  if (!wasNormal) frame->move(fit.frame.topLeft());
}

// --- Commands.

void CGrinmarkView::OnFont() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, m_font, this);
  if (!ok) return;
  ApplyFont(chosen);
  // Qt's font dialog has no colour: the text colour is asked for next.
  const QColor color = QColorDialog::getColor(TextColor(), this);
  if (color.isValid()) SetTextColor(color);
  FitFrameToText();
}

void CGrinmarkView::OnBackColor() {
  const QColor color = QColorDialog::getColor(BackColor(), this);
  if (color.isValid()) SetBackColor(color);
}

void CGrinmarkView::OnAutoResize() {
  m_bAutoResize = !m_bAutoResize;
  emit autoResizeChanged(m_bAutoResize);
  FitFrameToText();
}

void CGrinmarkView::OnMinimize() { window()->showMinimized(); }

void CGrinmarkView::OnHelp() {
  if (!m_openHelp || !m_openHelp(this)) ShowMessage(kHelpFailed);
}

void CGrinmarkView::ShowMessage(const std::string& text) {
  if (m_pMessageBox != nullptr) {
    m_pMessageBox->ShowMessage(text);
    return;
  }
  CQtMessageBox(this).ShowMessage(text);
}

void CGrinmarkView::PrintTo(QPagedPaintDevice* printer) { print(printer); }

QPrinter& CGrinmarkView::Printer() {
  if (!m_pPrinter) {
    m_pOwnPrinter = std::make_unique<QPrinter>();
    m_pPrinter = m_pOwnPrinter.get();
  }
  m_pPrinter->setDocName(window()->windowTitle());
  return *m_pPrinter;
}

void CGrinmarkView::OnFilePrint() {
  QPrinter& printer = Printer();
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintTo(&printer);
}

void CGrinmarkView::OnFilePrintDirect() { PrintTo(&Printer()); }

void CGrinmarkView::OnFilePrintPreview() {
  QPrintPreviewDialog preview(&Printer(), this);
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { PrintTo(printer); });
  preview.exec();
}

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
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  OpenDroppedFiles(paths);
}

void CGrinmarkView::OpenDroppedFiles(const QStringList& paths) {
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
