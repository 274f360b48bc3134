#include "shell/about_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "shell/shell_texts.h"

namespace grinmark {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(texts::kAboutCaption));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  auto* icon = new QLabel(this);
  icon->setPixmap(QPixmap(QStringLiteral(":/icons/grinmark-32.png")));
  icon->setAccessibleName(QString::fromUtf8(texts::kAppIconName));
  auto* version = new QLabel(QString::fromUtf8(texts::kAboutVersion), this);
  version->setObjectName(QStringLiteral("version"));
  // A button of its own, not in a button box, which a screen reader would
  // announce as an unnamed group.
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(icon, 0, Qt::AlignTop);
  layout->addSpacing(8);
  layout->addWidget(version, 1, Qt::AlignTop);
  layout->addWidget(ok, 0, Qt::AlignTop);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace grinmark
