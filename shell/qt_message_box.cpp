/*
 * Runs each message as its own modal box on the stack, so a call returns only once the user has
 * closed it.
 */
#include "shell/qt_message_box.h"

#include <QMessageBox>

#include "shell/shell_texts.h"

namespace grinmark {

CQtMessageBox::CQtMessageBox(QWidget* parent) : m_pParent(parent) {}

void CQtMessageBox::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(texts::kAppTitle),
                  QString::fromStdString(text), QMessageBox::Ok, m_pParent);
  box.exec();
}

bool CQtMessageBox::AskYesNo(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(texts::kAppTitle),
                  QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No, m_pParent);
  // Enter answers Yes; Escape gives No, since Qt assigns it to the only button with the No role.
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace grinmark
