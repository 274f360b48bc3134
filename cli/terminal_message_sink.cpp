/*
 * Joins text and newline first, so one fwrite and a flush emit the line.
 */
#include "cli/terminal_message_sink.h"

#include <cstdio>

namespace grinmark {

void CTerminalMessageSink::ShowMessage(const std::string& text) {
  const std::string line = m_encoding.FromUtf8(text) + '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace grinmark
