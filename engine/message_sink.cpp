/*
 * Prints through a fixed format, so percent signs in messages stay literal.
 */
#include "engine/message_sink.h"

#include <cstdio>

namespace grinmark {

void CStderrMessageSink::ShowMessage(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace grinmark
