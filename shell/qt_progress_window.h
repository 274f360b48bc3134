// The small window of long steps: the step's name as its caption and a bar of
// 0 to 100. It is hidden until placed, and paints itself whenever it changes,
// since the steps do not return to the event loop while they run.
#pragma once

#include <QDialog>
#include <string>

#include "document/progress_window.h"

class QProgressBar;

namespace grinmark {

class CQtProgressWindow final : public QDialog, public CProgressWindow {
  Q_OBJECT

 public:
  // owner (the main window) owns the window as a Qt child, so an object that
  // outlives its owner must not be used; normally the command that made it
  // destroys it first.
  explicit CQtProgressWindow(QWidget* owner);
  ~CQtProgressWindow() override;

  void SetTitle(const std::string& caption) override;
  // Positions outside 0 to 100 show as the nearest end.
  void SetBarPos(int percent) override;
  void ShowAt(int x, int y) override;

  int BarPos() const;

 private:
  void PaintNow();

  QProgressBar* m_pProgress;  // a child of this window
};

}  // namespace grinmark
