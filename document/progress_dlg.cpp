#include "document/progress_dlg.h"

#include <cstdint>
#include <utility>

namespace grinmark {

CProgressDlg::CProgressDlg(std::unique_ptr<CProgressWindow> window, const SScreenRect& mainWindow)
    : m_progress(std::move(window)) {
  // Each halving is a signed division truncating toward zero.
  const int x = (mainWindow.left + mainWindow.right) / 2 - 100;
  const int y = (mainWindow.top + mainWindow.bottom) / 2;
  if (m_progress) m_progress->ShowAt(x, y);
  m_nLastPos = -100;
}

void CProgressDlg::SetCaption(const std::string& caption) {
  if (m_progress) m_progress->SetTitle(caption);
}

void CProgressDlg::SetPos(int percent) {
  // A position within 4 of the last one sent (d * d < 25) is not sent. Written
  // as |d| < 5 in 64 bits so that no position can overflow the square.
  const std::int64_t d = static_cast<std::int64_t>(m_nLastPos) - percent;
  if (d > -5 && d < 5) return;
  if (m_progress) m_progress->SetBarPos(percent);
  m_nLastPos = percent;
}

}  // namespace grinmark
