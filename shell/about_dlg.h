// The about box: the program's icon, its name and version, and an OK button.
#pragma once

#include <QDialog>

namespace grinmark {

class CAboutDlg final : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent);
};

}  // namespace grinmark
