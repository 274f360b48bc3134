// The small window of long steps: the step's name as its caption and a bar of
// 0 to 100. It is hidden until placed. Since the steps do not return to the
// event loop while they run, it paints itself whenever what it shows changes,
// from one frame after it was shown on: shorter steps never wait for a paint.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <chrono>
#include <string>

#include "document/progress_window.h"

class QProgressBar;

namespace grinmark {

class CQtProgressWindow final : public QDialog, public CProgressWindow {
  Q_OBJECT

 public:
  // Steps that end within one frame of the window being shown never paint it.
  static constexpr std::chrono::milliseconds kQuietTime{16};

  // owner (the main window) owns the window as a Qt child, so an object that
  // outlives its owner must not be used; normally the command that made it
  // destroys it first. The window paints nothing until quietTime after it is
  // shown.
  explicit CQtProgressWindow(QWidget* owner, std::chrono::milliseconds quietTime = kQuietTime);
  ~CQtProgressWindow() override;

  void SetTitle(const std::string& caption) override;
  // Positions outside 0 to 100 show as the nearest end.
  void SetBarPos(int percent) override;
  void ShowAt(int x, int y) override;

 private:
  void PaintIfDue();

  QProgressBar* m_pProgress;  // a child of this window
  const std::chrono::milliseconds m_quietTime;
  QElapsedTimer m_shownFor;  // since ShowAt
};

}  // namespace grinmark
