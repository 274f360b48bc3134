// The modeless find dialog of the text view: the text to look for, match case,
// and the direction; each "find next" is handed to the view as a signal.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace grinmark {

class CFindDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit CFindDialog(QWidget* parent);
  ~CFindDialog() override;

  // Puts text in the box, all of it selected, and the focus there.
  void Prime(const QString& text);

 signals:
  void findNext(const QString& text, bool matchCase, bool down);

 private:
  void OnFindNext();
  void UpdateButton();

  // Children of the dialog.
  QLineEdit* m_pText;
  QCheckBox* m_pMatchCase;
  QRadioButton* m_pUp;
  QRadioButton* m_pDown;
  QPushButton* m_pFindNext;
};

}  // namespace grinmark
