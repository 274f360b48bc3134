// Shows the engine's and grinmark-cli's messages on standard error, one line
// each, in the terminal's encoding.
#pragma once

#include <string>

#include "cli/terminal_encoding.h"
#include "engine/message_sink.h"

namespace grinmark {

class CTerminalMessageSink final : public CMessageSink {
 public:
  // encoding is not owned and must outlive the sink.
  explicit CTerminalMessageSink(const CTerminalEncoding& encoding) : m_encoding(encoding) {}
  void ShowMessage(const std::string& text) override;

 private:
  const CTerminalEncoding& m_encoding;
};

}  // namespace grinmark
