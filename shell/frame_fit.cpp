#include "shell/frame_fit.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "shell/shell_settings_keys.h"
#include "shell/view_look.h"

namespace grinmark {
namespace {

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

CFrameFit::CFrameFit(CSettingsStore& store, QPlainTextEdit& view, const CViewLook& look,
                     SViewText text)
    : m_view(view), m_look(look), m_text(std::move(text)) {
  m_bAutoResize =
      store.GetProfileInt(keys::kSettings, keys::kAutoResize, keys::kDefaultAutoResize) != 0;
}

void CFrameFit::Save(CSettingsStore& store) const {
  store.WriteProfileInt(keys::kSettings, keys::kAutoResize, m_bAutoResize ? 1 : 0);
}

QRect CFrameFit::AvailableGeometry(const QWidget& frame) {
  const QScreen* screen = frame.screen();
  return screen != nullptr ? screen->availableGeometry() : frame.frameGeometry();
}

double CFrameFit::FitTextWidth(const std::vector<double>& widths, int fontSize) {
  double widest = 0;
  for (std::size_t i = 0; i + 1 < widths.size(); ++i) widest = std::max(widest, widths[i]);
  const int m = fontSize / 10;
  const double last = widths.empty() ? 0 : widths.back();
  return m + std::max(widest, last + m);
}

int CFrameFit::FitViewWidth(double textWidth) const {
  // Around the text: the document's margin on both sides, the cursor, the
  // view's frame on both sides and the vertical scroll bar.
  const double margin = 2 * m_view.document()->documentMargin() + m_view.cursorWidth();
  const int frame = 2 * m_view.frameWidth();
  const QScrollBar* bar = m_view.verticalScrollBar();
  const int scrollBar =
      bar != nullptr
          ? std::max(bar->sizeHint().width(),
                     m_view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar))
          : 0;
  const int width = static_cast<int>(std::ceil(textWidth + margin)) + frame + scrollBar;
  return std::max(kMinFitWidth, width);
}

std::vector<double> CFrameFit::ShownLineWidths(double stopAbove) const {
  const QTextDocument& document = *m_view.document();
  QTextOption option = document.defaultTextOption();
  option.setWrapMode(QTextOption::NoWrap);
  option.setTabStopDistance(m_view.tabStopDistance());
  const QFont& font = m_look.Font();
  const double space = QFontMetricsF(font).horizontalAdvance(QLatin1Char(' '));

  std::vector<double> widths;
  // Each line shown is a block; its end in the bytes is a CR LF (two
  // characters), a lone CR or LF (one), or the end of the text.
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    QTextLayout layout(block.text(), font);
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
      const std::size_t endByte = m_text.posToByte(endPos);
      const std::size_t nextByte = m_text.posToByte(endPos + 1);
      width += space * static_cast<double>(nextByte - endByte);
    }
    widths.push_back(width);
    if (width > stopAbove) break;
  }
  return widths;
}

CFrameFit::SFrameFit CFrameFit::FitFrame(const QRect& frame, const QSize& view, int width,
                                         const QRect& available) {
  QRect fitted = frame;
  fitted.setRight(frame.right() + (width - view.width()));
  fitted.setBottom(frame.bottom() + (width / 2 - view.height()));
  if (available.width() < fitted.width()) return {fitted, true};
  return {KeepWithin(fitted, available), false};
}

QRect CFrameFit::KeepWithin(QRect frame, const QRect& available) {
  frame.setWidth(std::min(frame.width(), available.width()));
  frame.setHeight(std::min(frame.height(), available.height()));
  if (frame.right() > available.right()) frame.moveRight(available.right());
  if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
  if (frame.left() < available.left()) frame.moveLeft(available.left());
  if (frame.top() < available.top()) frame.moveTop(available.top());
  return frame;
}

void CFrameFit::FitFrameToText() {
  if (!m_bAutoResize || !m_text.show()) return;
  QWidget* frame = m_view.window();
  const QRect available = AvailableGeometry(*frame);
  // m follows the size drawn, which may be clamped from the stored one. A line
  // wider than the screen maximises the frame whatever the others measure.
  const int drawnSize = static_cast<int>(std::lround(m_look.Font().pointSizeF() * 10));
  const int width = FitViewWidth(FitTextWidth(ShownLineWidths(available.width()), drawnSize));
  const SFrameFit fit = FitFrame(frame->frameGeometry(), m_view.size(), width, available);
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

void CFrameFit::KeepFrameOnScreen() {
  QWidget* frame = m_view.window();
  PlaceFrame(*frame, KeepWithin(frame->frameGeometry(), AvailableGeometry(*frame)));
}

}  // namespace grinmark
