// Runs a step on a top-level window once the window manager shows it in its
// normal state (mapped, neither maximised nor minimised, off the maximised
// rectangle), where a move or resize is no longer undone by its placement.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace grinmark {

class CNormalWindowWait final : public QObject {
  Q_OBJECT

 public:
  // How long a step waits for the frame to leave the rectangle it was
  // given before it runs all the same (a window manager that keeps it, or
  // none at all).
  static constexpr int kSettleMs = 600;

  explicit CNormalWindowWait(QObject* parent = nullptr);

  // Runs step at once if window is shown normally now and its frame is not
  // leaving (a null rectangle: any), else after the first event that makes it
  // so. A later call replaces a step still waiting. step runs only while
  // window lives.
  void Run(QWidget& window, std::function<void()> step, const QRect& leaving = QRect());
  // Drops a step still waiting.
  void Cancel();
  // Whether window is mapped, neither maximised nor minimised.
  static bool IsShownNormally(const QWidget& window);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(bool on);
  // Runs the step when the window is ready for it; settled: also when its
  // frame has not left the rectangle yet.
  void Check(bool settled);

  QPointer<QWidget> m_pWindow;
  std::function<void()> m_step;
  QRect m_leaving;
  QTimer m_settle;
};

}  // namespace grinmark
