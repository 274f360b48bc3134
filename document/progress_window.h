// The small window that CProgressDlg drives: a caption and a bar of 0 to 100,
// placed by its top-left corner in screen coordinates and shown at once.
#pragma once

#include <string>

namespace grinmark {

struct SScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class CProgressWindow {
 public:
  virtual ~CProgressWindow() = default;  // hides and destroys the window
  virtual void SetTitle(const std::string& caption) = 0;
  virtual void SetBarPos(int percent) = 0;
  // Moves the window's top-left corner to (x, y), keeps its size, raises and shows it.
  virtual void ShowAt(int x, int y) = 0;
};

}  // namespace grinmark
