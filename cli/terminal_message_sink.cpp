/*
 * Messages and the progress line share standard error under one lock: a message first erases the
 * progress line, and a flag records whether there is one to erase.
 */
#include "cli/terminal_message_sink.h"

#include <cstdio>

namespace grinmark {
namespace {

void WriteError(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

// Back to the start of the line, and the line cleared to its end.
constexpr char kClearLine[] = "\r\x1B[K";

}  // namespace

void CTerminalMessageSink::ShowMessage(const std::string& text) {
  const std::string line = m_encoding.FromUtf8(text) + '\n';
  const std::lock_guard<std::mutex> lock(m_lock);
  ClearProgressLocked();
  WriteError(line);
}

void CTerminalMessageSink::ShowProgress(const std::string& text) {
  // No newline follows the text, so the cursor stays on this line and the next clear or progress
  // text can replace it.
  const std::string line = kClearLine + m_encoding.FromUtf8(text);
  const std::lock_guard<std::mutex> lock(m_lock);
  WriteError(line);
  m_bProgressShown = true;
}

void CTerminalMessageSink::ClearProgress() {
  const std::lock_guard<std::mutex> lock(m_lock);
  ClearProgressLocked();
}

void CTerminalMessageSink::ClearProgressLocked() {
  if (!m_bProgressShown) return;
  WriteError(kClearLine);
  m_bProgressShown = false;
}

}  // namespace grinmark
