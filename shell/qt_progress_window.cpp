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

CQtProgressWindow::CQtProgressWindow(QWidget* owner, std::chrono::milliseconds quietTime)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      m_pProgress(new QProgressBar(this)),
      m_quietTime(quietTime) {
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
  const QString title = QString::fromStdString(caption);
  if (title == windowTitle()) return;
  setWindowTitle(title);
  m_pProgress->setAccessibleName(title);
  PaintIfDue();
}

void CQtProgressWindow::SetBarPos(int percent) {
  const int value = std::clamp(percent, 0, 100);
  if (value == m_pProgress->value()) return;
  m_pProgress->setValue(value);
  PaintIfDue();
}

void CQtProgressWindow::ShowAt(int x, int y) {
  move(x, y);
  show();
  raise();
  m_shownFor.start();
}

void CQtProgressWindow::PaintIfDue() {
  if (!isVisible() || m_shownFor.elapsed() < m_quietTime.count()) return;
  m_pProgress->repaint();
  // Lets the window system map and decorate the window and take the new
  // caption; input waits until the command has ended.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace grinmark
