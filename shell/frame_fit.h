// Fits the main frame to the text of a view: measures the lines shown, works
// out the frame's rectangle within the screen, and waits for the window
// manager where a fit must follow its placement. Holds the auto-resize switch.
#pragma once

#include <QRect>
#include <QSize>
#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

#include "engine/settings_store.h"
#include "shell/normal_window_wait.h"

class QPlainTextEdit;
class QWidget;

namespace grinmark {

class CViewLook;

class CFrameFit {
 public:
  static constexpr int kMinFitWidth = 350;

  // What the fit asks of the view it fits to: it shows the text kept for
  // later and says whether there is any (false: nothing to fit to); the byte
  // offset where the character at a position shown starts.
  struct SViewText {
    std::function<bool()> show;
    std::function<std::size_t(std::size_t)> posToByte;
  };

  // Reads AutoResize. view and look are not owned and must outlive the fit.
  CFrameFit(CSettingsStore& store, QPlainTextEdit& view, const CViewLook& look, SViewText text);
  // Writes AutoResize.
  void Save(CSettingsStore& store) const;
  // Not copyable: a waiting fit refers to this one.
  CFrameFit(const CFrameFit&) = delete;
  CFrameFit& operator=(const CFrameFit&) = delete;

  bool IsAutoResize() const { return m_bAutoResize; }
  void ToggleAutoResize() { m_bAutoResize = !m_bAutoResize; }

  // With auto-resize on and a text shown: makes the frame as wide as the
  // text's longest line, half as high, within the screen, or maximises it.
  void FitFrameToText();

  // The text width that FitFrameToText makes room for: the text cut into the
  // lines the view shows, widths[i] the width of line i (with its line end
  // when it has one), m = fontSize / 10, W = m + max(widest line followed by
  // a line end, last line + m).
  static double FitTextWidth(const std::vector<double>& widths, int fontSize);
  // The view width that shows a text width without wrapping: text plus the
  // document margins, the frame, the vertical scroll bar and the cursor, whole
  // pixels, at least kMinFitWidth.
  int FitViewWidth(double textWidth) const;
  // The widths of the lines shown, each with its line end (measured as one
  // space a character) when it has one; tabs as the view expands them. Stops
  // after the first line wider than stopAbove.
  std::vector<double> ShownLineWidths(
      double stopAbove = std::numeric_limits<double>::infinity()) const;
  struct SFrameFit {
    QRect frame;    // the frame's new rectangle
    bool maximize;  // wider than the screen: maximise instead
  };
  // The frame grows by the differences that make the view width wide and
  // width / 2 high and keeps its left and top, as far as it stays within
  // available (the screen less its panels): no higher than that, and moved
  // into it. Wider than available: maximise instead.
  static SFrameFit FitFrame(const QRect& frame, const QSize& view, int width,
                            const QRect& available);
  // Where the frame may lie on its screen: the screen less its panels.
  static QRect AvailableGeometry(const QWidget& frame);
  // frame moved into available, cut to its width and height where larger.
  static QRect KeepWithin(QRect frame, const QRect& available);

 private:
  // Moves the frame into the available part of its screen, cut to its size.
  void KeepFrameOnScreen();

  QPlainTextEdit& m_view;
  const CViewLook& m_look;
  SViewText m_text;
  bool m_bAutoResize;
  CNormalWindowWait m_normalWait;  // a fit that waits for the window manager
};

}  // namespace grinmark
