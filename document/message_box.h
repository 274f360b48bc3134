// The application's message box as the document reaches it (caption
// "Grinmark", exclamation icon). Texts are UTF-8.
#pragma once

#include <string>

#include "engine/message_sink.h"

namespace grinmark {

class CMessageBox : public CMessageSink {
 public:
  // ShowMessage (from CMessageSink): the text with an OK button.
  // The text with Yes and No buttons; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
};

}  // namespace grinmark
