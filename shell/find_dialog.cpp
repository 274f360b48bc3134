/*
 * Builds the find dialog and reports each request as a findNext signal, without searching itself.
 * Typing runs UpdateButton, which enables the button only while there is text; a click runs
 * OnFindNext, which reads the text and options at that moment and leaves the dialog open.
 */
#include "shell/find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "shell/shell_texts.h"

namespace grinmark {

CFindDialog::CFindDialog(QWidget* parent)
    : QDialog(parent),
      m_pText(new QLineEdit(this)),
      m_pMatchCase(new QCheckBox(QString::fromUtf8(texts::kFindMatchCase), this)),
      m_pUp(new QRadioButton(QString::fromUtf8(texts::kFindUp))),
      m_pDown(new QRadioButton(QString::fromUtf8(texts::kFindDown))),
      m_pFindNext(new QPushButton(QString::fromUtf8(texts::kFindNext), this)) {
  setWindowTitle(QString::fromUtf8(texts::kFindCaption));
  setModal(false);
  m_pText->setObjectName(QStringLiteral("findText"));
  m_pMatchCase->setObjectName(QStringLiteral("matchCase"));
  m_pUp->setObjectName(QStringLiteral("up"));
  m_pDown->setObjectName(QStringLiteral("down"));
  m_pFindNext->setObjectName(QStringLiteral("findNext"));

  auto* label = new QLabel(QString::fromUtf8(texts::kFindWhat), this);
  label->setBuddy(m_pText);
  auto* direction = new QGroupBox(QString::fromUtf8(texts::kFindDirection), this);
  auto* directionLayout = new QHBoxLayout(direction);
  // The radio buttons were made without a parent; this layout hands them to the group box, which
  // then owns them and, as they are now siblings, lets just one be checked.
  directionLayout->addWidget(m_pUp);
  directionLayout->addWidget(m_pDown);
  m_pDown->setChecked(true);
  auto* cancel = new QPushButton(QString::fromUtf8(texts::kFindCancel), this);

  auto* layout = new QGridLayout(this);
  layout->addWidget(label, 0, 0);
  layout->addWidget(m_pText, 0, 1, 1, 2);
  layout->addWidget(m_pFindNext, 0, 3);
  layout->addWidget(m_pMatchCase, 1, 0, 1, 2);
  layout->addWidget(direction, 1, 2);
  layout->addWidget(cancel, 1, 3);

  m_pFindNext->setDefault(true);
  connect(m_pFindNext, &QPushButton::clicked, this, &CFindDialog::OnFindNext);
  connect(cancel, &QPushButton::clicked, this, &CFindDialog::reject);
  connect(m_pText, &QLineEdit::textChanged, this, &CFindDialog::UpdateButton);
  // No textChanged has fired for the still empty box, so the button is switched off here.
  UpdateButton();
}

CFindDialog::~CFindDialog() = default;

void CFindDialog::Prime(const QString& text) {
  // Empty text leaves the last search in place, selected for reuse or typing over.
  if (!text.isEmpty()) m_pText->setText(text);
  m_pText->selectAll();
  m_pText->setFocus();
}

void CFindDialog::OnFindNext() {
  if (m_pText->text().isEmpty()) return;
  // The down button alone gives the direction, since up is its opposite.
  emit findNext(m_pText->text(), m_pMatchCase->isChecked(), m_pDown->isChecked());
}

void CFindDialog::UpdateButton() { m_pFindNext->setEnabled(!m_pText->text().isEmpty()); }

}  // namespace grinmark
