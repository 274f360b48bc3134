#include "shell/qt_progress_window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QProgressBar>
#include <algorithm>

namespace grinmark {
namespace {

// The window is 207 by 25 dialog units with the bar at 13,7, 174 by 11.
constexpr int kWidthDu = 207;
constexpr int kHeightDu = 25;
constexpr int kBarLeftDu = 13;
constexpr int kBarTopDu = 7;
constexpr int kBarWidthDu = 174;
constexpr int kBarHeightDu = 11;

}  // namespace

CQtProgressWindow::CQtProgressWindow(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_pProgress(new QProgressBar(this)) {
  setModal(false);
  // Long steps must not take the keyboard focus from the main window.
  setAttribute(Qt::WA_ShowWithoutActivating);
  const QFontMetrics metrics(font());
  const int unitX = metrics.averageCharWidth();
  const int unitY = metrics.height();
  const auto x = [unitX](int du) { return du * unitX / 4; };
  const auto y = [unitY](int du) { return du * unitY / 8; };
  setFixedSize(x(kWidthDu), y(kHeightDu));
  m_pProgress->setGeometry(x(kBarLeftDu), y(kBarTopDu), x(kBarWidthDu), y(kBarHeightDu));
  m_pProgress->setRange(0, 100);
  m_pProgress->setValue(0);
  m_pProgress->setTextVisible(false);
}

CQtProgressWindow::~CQtProgressWindow() = default;

void CQtProgressWindow::SetTitle(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
  m_pProgress->setAccessibleName(windowTitle());
  PaintNow();
}

void CQtProgressWindow::SetBarPos(int percent) {
  m_pProgress->setValue(std::clamp(percent, 0, 100));
  PaintNow();
}

void CQtProgressWindow::ShowAt(int x, int y) {
  move(x, y);
  show();
  raise();
  PaintNow();
}

int CQtProgressWindow::BarPos() const { return m_pProgress->value(); }

void CQtProgressWindow::PaintNow() {
  if (!isVisible()) return;
  m_pProgress->repaint();
  // Lets the window system map and decorate the window and take the new
  // caption; input waits until the command has ended.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace grinmark
