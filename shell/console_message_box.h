// The application's message box for a run without a window: each message is
// a line on the error output, and a question is answered No.
#pragma once

#include <string>

#include "document/message_box.h"

namespace grinmark {

class CConsoleMessageBox final : public CMessageBox {
 public:
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
};

}  // namespace grinmark
