#include "shell/normal_window_wait.h"

#include <QEvent>
#include <QWindow>
#include <utility>

namespace grinmark {

CNormalWindowWait::CNormalWindowWait(QObject* parent) : QObject(parent) {
  m_settle.setSingleShot(true);
  m_settle.setInterval(kSettleMs);
  connect(&m_settle, &QTimer::timeout, this, [this] { Check(true); });
}

bool CNormalWindowWait::IsShownNormally(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return window.isVisible() && handle != nullptr && handle->isExposed() &&
         !(window.windowState() &
           (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

void CNormalWindowWait::Run(QWidget& window, std::function<void()> step, const QRect& leaving) {
  Cancel();
  m_pWindow = &window;
  m_step = std::move(step);
  m_leaving = leaving;
  Watch(true);
  if (!m_leaving.isNull()) m_settle.start();
  Check(false);
}

void CNormalWindowWait::Cancel() {
  Watch(false);
  m_settle.stop();
  m_step = nullptr;
}

void CNormalWindowWait::Watch(bool on) {
  if (!m_pWindow) return;
  // The widget hears of its state, its showing and its geometry; its window
  // of being mapped (exposed). The widget may get its window only when shown.
  for (QObject* watched : {static_cast<QObject*>(m_pWindow.data()),
                           static_cast<QObject*>(m_pWindow->windowHandle())}) {
    if (watched == nullptr) continue;
    watched->removeEventFilter(this);
    if (on) watched->installEventFilter(this);
  }
}

bool CNormalWindowWait::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
      // After the rest of what the window manager sent along with it.
      QTimer::singleShot(0, this, [this] { Check(false); });
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void CNormalWindowWait::Check(bool settled) {
  if (!m_step || !m_pWindow) return;
  Watch(true);  // again: the window may have got its native window meanwhile
  if (!IsShownNormally(*m_pWindow)) return;
  if (!settled && !m_leaving.isNull() && m_pWindow->frameGeometry() == m_leaving) return;
  std::function<void()> step = std::move(m_step);
  Cancel();
  step();
}

}  // namespace grinmark
