// The application's message box on Qt: caption "Grinmark" and the warning icon.
#pragma once

#include <string>

#include "document/message_box.h"

class QWidget;

namespace grinmark {

class CQtMessageBox final : public CMessageBox {
 public:
  // parent (may be null) must outlive every call.
  explicit CQtMessageBox(QWidget* parent);

  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;

 private:
  QWidget* m_pParent;
};

}  // namespace grinmark
