// Shows the engine's and grinmark-cli's messages on standard error, one line
// each, in the terminal's encoding, and the progress line beneath them. Safe
// to call from several threads: lines never interleave.
#pragma once

#include <mutex>
#include <string>

#include "cli/terminal_encoding.h"
#include "engine/message_sink.h"

namespace grinmark {

class CTerminalMessageSink final : public CMessageSink {
 public:
  // encoding is not owned and must outlive the sink.
  explicit CTerminalMessageSink(const CTerminalEncoding& encoding) : m_encoding(encoding) {}
  // Clears the progress line first, if one is shown.
  void ShowMessage(const std::string& text) override;
  // Shows text (UTF-8) as the progress line, in place of the one shown.
  void ShowProgress(const std::string& text);
  void ClearProgress();

 private:
  // Requires m_lock.
  void ClearProgressLocked();

  const CTerminalEncoding& m_encoding;
  std::mutex m_lock;
  bool m_bProgressShown = false;
};

}  // namespace grinmark
