// Where the engine's own messages go (the application's message box in the
// desktop program, standard error in the batch front end). Texts are UTF-8.
#pragma once

#include <string>

namespace grinmark {

class CMessageSink {
 public:
  virtual ~CMessageSink() = default;
  // Shows a fixed message with an OK button and returns when it is dismissed.
  virtual void ShowMessage(const std::string& text) = 0;
};

// Writes each message as one line to standard error; the default sink.
class CStderrMessageSink final : public CMessageSink {
 public:
  void ShowMessage(const std::string& text) override;
};

}  // namespace grinmark
