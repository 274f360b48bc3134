#include "shell/help_window.h"

#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

#include "shell/shell_texts.h"

namespace grinmark {

namespace {

const QString kHelpPage = QStringLiteral(":/help/index.html");

// The one help window of the run; it deletes itself when closed.
QPointer<QTextBrowser>& HelpWindow() {
  static QPointer<QTextBrowser> window;
  return window;
}

}  // namespace

bool CHelpWindow::Open(QWidget* parent) {
  if (!QFile::exists(kHelpPage)) return false;
  QPointer<QTextBrowser>& window = HelpWindow();
  if (!window) {
    window = new QTextBrowser(parent);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString::fromUtf8(texts::kHelpTitle));
    window->setAccessibleName(QString::fromUtf8(texts::kHelpTitle));
    window->verticalScrollBar()->setAccessibleName(QString::fromUtf8(texts::kHelpScrollBarName));
    window->horizontalScrollBar()->setAccessibleName(
        QString::fromUtf8(texts::kHelpSideScrollBarName));
    window->setOpenExternalLinks(true);
    window->resize(640, 560);
    // Closes as a reading window does: Esc, Ctrl+W and the platform's close
    // keys, each bound once (a key bound twice would do nothing).
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Close);
    for (const QKeySequence& key :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
      if (!keys.contains(key)) keys.append(key);
    }
    for (const QKeySequence& key : keys) {
      auto* shortcut = new QShortcut(key, window);
      QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
  }
  window->setSource(QUrl(QStringLiteral("qrc") + kHelpPage));
  window->show();
  window->raise();
  window->activateWindow();
  return true;
}

}  // namespace grinmark
