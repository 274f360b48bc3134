// The progress window of long steps: shows the step's caption and a bar, and
// sends the bar only positions at least 5 points from the last one sent.
#pragma once

#include <memory>
#include <string>

#include "document/progress_window.h"
#include "engine/progress_sink.h"

namespace grinmark {

class CProgressDlg final : public CProgressSink {
 public:
  // Places window with its left edge 100 pixels left of the main window's
  // centre and its top at the main window's vertical centre, and shows it.
  CProgressDlg(std::unique_ptr<CProgressWindow> window, const SScreenRect& mainWindow);

  void SetCaption(const std::string& caption) override;
  void SetPos(int percent) override;

 private:
  std::unique_ptr<CProgressWindow> m_progress;
  int m_nLastPos = -100;
};

}  // namespace grinmark
