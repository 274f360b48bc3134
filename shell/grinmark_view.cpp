#include "shell/grinmark_view.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <algorithm>
#include <cmath>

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

// Faces that show Japanese, tried when the stored face is missing or lacks a
// character.
const QStringList& JapaneseFallbacks() {
  static const QStringList faces = {QStringLiteral("Noto Sans Mono CJK JP"),
                                    QStringLiteral("Noto Sans CJK JP")};
  return faces;
}

// Faces that draw emoji in outline, for printing.
const QStringList& OutlineEmojiFaces() {
  static const QStringList faces = {QStringLiteral("Symbola"), QStringLiteral("Noto Emoji")};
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

// A size that the font engine cannot draw (boxes, or nothing) is clamped to
// the nearest one it can; the stored size stays as it was.
QFont MakeFont(const QString& face, int sizeTenths) {
  QFont font;
  font.setFamilies(QStringList{face} + JapaneseFallbacks());
  const int drawn =
      std::clamp(sizeTenths, CGrinmarkView::kMinDrawnSize, CGrinmarkView::kMaxDrawnSize);
  font.setPointSizeF(drawn / 10.0);
  return font;
}

// The weight and the decorations of from, given to to.
void TakeStyle(const QFont& from, QFont& to) {
  to.setWeight(from.weight());
  to.setItalic(from.italic());
  to.setUnderline(from.underline());
  to.setStrikeOut(from.strikeOut());
}

// Tabs stop at every eight widths of an "x", on screen and when measured.
int TabStop(const QFontMetrics& metrics) {
  return std::max(1, 8 * metrics.horizontalAdvance(QLatin1Char('x')));
}

// Relative luminance of a colour (sRGB).
double Luminance(const QColor& color) {
  const auto channel = [](int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) +
         0.0722 * channel(color.blue());
}

QColor Blend(const QColor& from, const QColor& to, double weight) {
  const auto mix = [weight](int a, int b) {
    return static_cast<int>(std::lround(a + (b - a) * weight));
  };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                mix(from.blue(), to.blue()));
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
  m_bHighlightPlaces = store.GetProfileInt(keys::kSettings, keys::kHighlightPlaces,
                                           keys::kDefaultHighlightPlaces) != 0;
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
  m_store.WriteProfileInt(keys::kSettings, keys::kTextColor, static_cast<int>(m_nTextColor));
  m_store.WriteProfileInt(keys::kSettings, keys::kBackColor, static_cast<int>(m_nBackColor));
  m_store.WriteProfileString(keys::kSettings, keys::kFont, m_strFontFace.toStdString());
  m_store.WriteProfileInt(keys::kSettings, keys::kFontSize, m_nFontSize);
  m_store.WriteProfileInt(keys::kSettings, keys::kAutoResize, m_bAutoResize ? 1 : 0);
  m_store.WriteProfileInt(keys::kSettings, keys::kHighlightPlaces, m_bHighlightPlaces ? 1 : 0);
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
  setFont(m_font);
  setTabStopDistance(TabStop(QFontMetrics(m_font)));
}

void CGrinmarkView::ApplyColors() {
  QPalette colors = palette();
  colors.setColor(QPalette::Base, FromColorRef(m_nBackColor));
  colors.setColor(QPalette::Text, FromColorRef(m_nTextColor));
  setPalette(colors);
  ApplyHighlights();
  viewport()->update();
}

QColor CGrinmarkView::HighlightColor(const QColor& background, const QColor& text) {
  // Light amber behind dark text, dark amber behind light text, so that the
  // tint moves away from the text colour.
  const QColor amber =
      Luminance(text) <= Luminance(background) ? QColor(255, 210, 64) : QColor(128, 80, 0);
  const double wanted = std::min(kReadableContrast, Contrast(background, text));
  for (double weight = 0.45; weight > 0.1; weight -= 0.05) {
    const QColor tinted = Blend(background, amber, weight);
    if (Contrast(tinted, text) >= wanted) return tinted;
  }
  return Blend(background, amber, 0.1);
}

QColor CGrinmarkView::MarkColor() const {
  const QColor tint = HighlightColor(BackColor(), TextColor());
  const QColor shownBack = palette().color(QPalette::Base);
  const QColor shownText = palette().color(QPalette::Text);
  if (shownBack == BackColor() && shownText == TextColor()) return tint;
  const bool readable =
      Contrast(tint, shownText) >= std::min(kReadableContrast, Contrast(shownBack, shownText));
  if (readable && !IsTooClose(tint, shownBack)) return tint;
  return HighlightColor(shownBack, shownText);
}

bool CGrinmarkView::IsTooClose(const QColor& a, const QColor& b) {
  const int step = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                             std::abs(a.blue() - b.blue())});
  return step < kMinMarkStep;
}

void CGrinmarkView::changeEvent(QEvent* event) {
  QPlainTextEdit::changeEvent(event);
  // A style (or style sheet) may paint the view in colours of its own.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    ApplyHighlights();
  }
}

double CGrinmarkView::Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void CGrinmarkView::MarkPlaces(const std::vector<SSmiledPlace>& places) {
  if (places == m_places) return;
  m_places = places;
  ApplyHighlights();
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
  QList<QTextEdit::ExtraSelection> marks;
  if (m_bHighlightPlaces && !m_places.empty()) {
    QTextCharFormat format;
    format.setBackground(MarkColor());
    const std::size_t size = m_strText.size();
    QTextCursor cursor(document());
    const int end = document()->characterCount() - 1;
    for (const SSmiledPlace& place : m_places) {
      if (place.start >= size || place.length == 0) continue;
      const int from = std::min(static_cast<int>(ByteToPos(place.start)), end);
      const int to = std::min(static_cast<int>(ByteToPos(place.start + place.length)), end);
      if (to <= from) continue;
      cursor.setPosition(from);
      cursor.setPosition(to, QTextCursor::KeepAnchor);
      marks.append({cursor, format});
    }
  }
  setExtraSelections(marks);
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

QFont CGrinmarkView::ShownFont() const {
  QFont shown(QFontInfo(m_font).family());
  shown.setPointSizeF(m_font.pointSizeF());
  TakeStyle(m_font, shown);
  return shown;
}

void CGrinmarkView::ApplyFont(const QFont& chosen) {
  m_strFontFace = chosen.family();
  m_nFontSize = static_cast<int>(std::lround(chosen.pointSizeF() * 10));
  m_font = MakeFont(m_strFontFace, m_nFontSize);
  TakeStyle(chosen, m_font);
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
  m_nShownUnits = CShownText::Decode(
      m_strText, m_pStandIns, reinterpret_cast<char16_t*>(m_strShown.data()), m_posByte.get());
  m_strShown.resize(static_cast<qsizetype>(m_nShownUnits));
}

std::size_t CGrinmarkView::ByteToPos(std::size_t byteOffset) const {
  return CShownText::PosOf(m_posByte.get(), m_nShownUnits, byteOffset);
}

std::size_t CGrinmarkView::PosToByte(std::size_t pos) const {
  return m_posByte[std::min(pos, m_nShownUnits)];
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

// --- Fitting the frame.

double CGrinmarkView::FitTextWidth(const std::vector<double>& widths, int fontSize) {
  double widest = 0;
  for (std::size_t i = 0; i + 1 < widths.size(); ++i) widest = std::max(widest, widths[i]);
  const int m = fontSize / 10;
  const double last = widths.empty() ? 0 : widths.back();
  return m + std::max(widest, last + m);
}

int CGrinmarkView::FitViewWidth(double textWidth) const {
  // Around the text: the document's margin on both sides, the cursor, the
  // view's frame on both sides and the vertical scroll bar.
  const double margin = 2 * document()->documentMargin() + cursorWidth();
  const int frame = 2 * frameWidth();
  const QScrollBar* bar = verticalScrollBar();
  const int scrollBar =
      bar != nullptr ? std::max(bar->sizeHint().width(),
                                style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar))
                     : 0;
  const int width = static_cast<int>(std::ceil(textWidth + margin)) + frame + scrollBar;
  return std::max(kMinFitWidth, width);
}

std::vector<double> CGrinmarkView::ShownLineWidths(double stopAbove) const {
  QTextOption option = document()->defaultTextOption();
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(tabStopDistance());
  const QFontMetricsF metrics(m_font);
  const double space = metrics.horizontalAdvance(QLatin1Char(' '));

  std::vector<double> widths;
  // Each line shown is a block; its end in the bytes is a CR LF (two
  // characters), a lone CR or LF (one), or the end of the text.
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    QTextLayout layout(block.text(), m_font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double width = 0;
    if (line.isValid()) {
      line.setLineWidth(1e9);
      width = line.naturalTextWidth();
    }
    layout.endLayout();
    const std::size_t endPos = static_cast<std::size_t>(block.position() + block.length() - 1);
    if (block.next().isValid()) {
      const std::size_t endByte = PosToByte(endPos);
      const std::size_t nextByte = PosToByte(endPos + 1);
      width += space * static_cast<double>(nextByte - endByte);
    }
    widths.push_back(width);
    if (width > stopAbove) break;
  }
  return widths;
}

CGrinmarkView::SFrameFit CGrinmarkView::FitFrame(const QRect& frame, const QSize& view, int width,
                                                 const QRect& available) {
  QRect fitted = frame;
  fitted.setRight(frame.right() + (width - view.width()));
  fitted.setBottom(frame.bottom() + (width / 2 - view.height()));
  if (available.width() < fitted.width()) return {fitted, true};
  return {KeepWithin(fitted, available), false};
}

QRect CGrinmarkView::KeepWithin(QRect frame, const QRect& available) {
  frame.setWidth(std::min(frame.width(), available.width()));
  frame.setHeight(std::min(frame.height(), available.height()));
  if (frame.right() > available.right()) frame.moveRight(available.right());
  if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
  if (frame.left() < available.left()) frame.moveLeft(available.left());
  if (frame.top() < available.top()) frame.moveTop(available.top());
  return frame;
}

namespace {

// Where the frame may lie on its screen: the screen less its panels.
QRect AvailableGeometry(const QWidget& frame) {
  const QScreen* screen = frame.screen();
  return screen != nullptr ? screen->availableGeometry() : frame.frameGeometry();
}

// Gives the frame the frame rectangle target (of the frame with its
// decorations), moving it only when it is shown: before that, the window
// manager places it.
void PlaceFrame(QWidget& frame, const QRect& target) {
  const QRect frameRect = frame.frameGeometry();
  if (target.size() != frameRect.size()) {
    frame.resize(frame.size() + (target.size() - frameRect.size()));
  }
  if (frame.isVisible() && target.topLeft() != frameRect.topLeft()) frame.move(target.topLeft());
}

}  // namespace

void CGrinmarkView::FitFrameToText() {
  if (!m_bAutoResize || m_strText.empty()) return;
  ShowPendingText();
  QWidget* frame = window();
  const QRect available = AvailableGeometry(*frame);
  // m follows the size drawn, which may be clamped from the stored one. A line
  // wider than the screen maximises the frame whatever the others measure.
  const int drawnSize = static_cast<int>(std::lround(m_font.pointSizeF() * 10));
  const int width = FitViewWidth(FitTextWidth(ShownLineWidths(available.width()), drawnSize));
  const SFrameFit fit = FitFrame(frame->frameGeometry(), size(), width, available);
  if (fit.maximize) {
    m_normalWait.Cancel();  // a fit still waiting is no longer wanted
    frame->showMaximized();
    return;
  }
  if (frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) {
    // Un-maximised first; the fit follows once the window manager has made
    // it a normal window again at the place it keeps for it, so that its own
    // placement cannot undo the fit.
    const QRect maximized = frame->frameGeometry();
    frame->showNormal();
    m_normalWait.Run(
        *frame, [this] { FitFrameToText(); }, maximized);
    return;
  }
  PlaceFrame(*frame, fit.frame);
  // Before the window manager has mapped the frame its decorations are not
  // known, nor where it puts it: kept on the screen once it is mapped.
  if (!CNormalWindowWait::IsShownNormally(*frame)) {
    m_normalWait.Run(*frame, [this] { KeepFrameOnScreen(); });
  }
}

void CGrinmarkView::KeepFrameOnScreen() {
  QWidget* frame = window();
  PlaceFrame(*frame, KeepWithin(frame->frameGeometry(), AvailableGeometry(*frame)));
}

// --- Commands.

void CGrinmarkView::OnFont() {
  // The dialog opens on the face shown (the stored one may be missing), with
  // a Japanese sample.
  QFontDialog dialog(ShownFont(), this);
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    if (edit->text() != QLatin1String(kQtFontSample)) continue;
    edit->setText(QString::fromUtf8(kFontSample));
    edit->setCursorPosition(0);  // the sample shows from its start
  }
  if (dialog.exec() != QDialog::Accepted) return;
  ApplyFont(dialog.selectedFont());
  // Qt's font dialog has no colour: the text colour is asked for next.
  const QColor color =
      QColorDialog::getColor(TextColor(), this, QString::fromUtf8(texts::kTextColorTitle));
  if (color.isValid()) SetTextColor(color);
  FitFrameToText();
}

void CGrinmarkView::OnBackColor() {
  const QColor color =
      QColorDialog::getColor(BackColor(), this, QString::fromUtf8(texts::kBackColorTitle));
  if (color.isValid()) SetBackColor(color);
}

void CGrinmarkView::OnHighlightPlaces() {
  m_bHighlightPlaces = !m_bHighlightPlaces;
  ApplyHighlights();
  emit highlightPlacesChanged(m_bHighlightPlaces);
}

void CGrinmarkView::OnAutoResize() {
  m_bAutoResize = !m_bAutoResize;
  emit autoResizeChanged(m_bAutoResize);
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

void CGrinmarkView::PrintTo(QPagedPaintDevice* printer) {
  ShowPendingText();
  // A colour emoji font draws bitmaps, which a printout (a PDF) leaves blank:
  // the printed copy takes emoji from a font that draws them in outline
  // first, where one is installed, before the system's fallback.
  std::unique_ptr<QTextDocument> copy(document()->clone());
  QFont font = copy->defaultFont();
  font.setFamilies(font.families() + OutlineEmojiFaces());
  copy->setDefaultFont(font);
  copy->print(printer);
}

QPrinter& CGrinmarkView::Printer() {
  if (!m_pPrinter && m_printerSource) m_pPrinter = &m_printerSource();
  if (!m_pPrinter) {
    m_pOwnPrinter = std::make_unique<QPrinter>();
    m_pPrinter = m_pOwnPrinter.get();
  }
  m_pPrinter->setDocName(window()->windowTitle());
  return *m_pPrinter;
}

bool CGrinmarkView::PrintOn(QPrinter& printer) {
  // The text document's own printing prints nothing and says nothing when
  // its painter cannot begin: on a printer that is not there (a printer
  // without a print system falls back to a PDF file, which needs a name).
  if (!printer.isValid()) return false;
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
    return false;
  }
  PrintTo(&printer);
  return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

bool CGrinmarkView::SelectPrinter(const QString& printerName) {
  if (!QPrinterInfo::availablePrinterNames().contains(printerName)) return false;
  Printer().setPrinterName(printerName);
  return true;
}

std::string CGrinmarkView::PrintFailedMessage(const QString& printerName) {
  return texts::PrintFailed(printerName.isEmpty() ? std::string(texts::kDefaultPrinter)
                                                  : printerName.toStdString());
}

bool CGrinmarkView::PrintNow() { return PrintOn(Printer()); }

void CGrinmarkView::OnFilePrint() {
  QPrinter& printer = Printer();
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!PrintOn(printer)) ShowMessage(PrintFailedMessage(printer.printerName()));
}

void CGrinmarkView::OnFilePrintDirect() {
  if (!PrintNow()) ShowMessage(PrintFailedMessage(Printer().printerName()));
}

void CGrinmarkView::OnFilePrintPreview() {
  QPrintPreviewDialog preview(&Printer(), this);
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { PrintTo(printer); });
  // One page or two side by side, as the preview was left last time.
  auto* pages = preview.findChild<QPrintPreviewWidget*>();
  if (pages != nullptr && m_nPreviewPages == 1) {
    pages->setViewMode(QPrintPreviewWidget::SinglePageView);
  } else if (pages != nullptr && m_nPreviewPages == 2) {
    pages->setViewMode(QPrintPreviewWidget::FacingPagesView);
  }
  // Large enough to read a page: most of the screen's height, as wide as
  // two thirds of it, the pages as wide as the window.
  const QRect available = AvailableGeometry(*window());
  preview.resize(std::min(available.width(), std::max(800, available.width() * 2 / 3)),
                 available.height() * 9 / 10);
  if (pages != nullptr) pages->fitToWidth();
  // Through the dialog's own button, so that its toolbar shows the choice.
  for (QAction* action : preview.findChildren<QAction*>()) {
    if (action->text() == QPrintPreviewDialog::tr("Fit width")) action->trigger();
  }
  preview.exec();
  if (pages != nullptr && pages->viewMode() != QPrintPreviewWidget::AllPagesView) {
    m_nPreviewPages = pages->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1;
  }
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
