/*
 * Builds the about box in its constructor as one row of icon, version text and button column, and
 * closes it through QDialog::accept when OK is pressed.
 */
#include "shell/about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "shell/shell_texts.h"

namespace grinmark {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(texts::kAboutCaption));
  // Clears one bit and keeps the rest of the flags, so the window stays a dialog.
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  auto* icon = new QLabel(this);
  icon->setPixmap(QPixmap(QStringLiteral(":/icons/grinmark-32.png")));
  auto* version = new QLabel(QString::fromUtf8(texts::kAboutVersion), this);
  version->setObjectName(QStringLiteral("version"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->setOrientation(Qt::Vertical);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addSpacing(8);
  layout->addWidget(version, 1, Qt::AlignTop);
  layout->addWidget(buttons, 0, Qt::AlignTop);
  // Ties the dialog to its layout's size hint: the user cannot resize it, and a longer version
  // text widens it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace grinmark
