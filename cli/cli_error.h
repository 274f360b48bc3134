// A failure of a grinmark-cli run: the exit code it ends the run with and the
// UTF-8 message shown on standard error.
#pragma once

#include <stdexcept>
#include <string>

#include "engine/message_sink.h"

namespace grinmark {

enum class EExitCode : int {
  kSuccess = 0,
  kInput = 1,     // unreadable, too large or undecodable input; unwritable output
  kModeFile = 2,  // smile-mode file that does not load
  kCapacity = 3,  // a result past its capacity
  kUsage = 64,    // malformed command line
};

class CCliError : public std::runtime_error {
 public:
  CCliError(EExitCode code, const std::string& message)
      : std::runtime_error(message), m_code(code) {}
  EExitCode Code() const { return m_code; }

 private:
  EExitCode m_code;
};

// A usage error: the message, then the short usage line.
CCliError UsageError(const std::string& message);

// Shows the failure now being handled on sink and returns the exit code that
// it ends its job with: a CCliError's own message and code, or running out
// of memory, wherever it happened, as the out-of-memory message about the
// file named name (empty: about the run). Any other exception about the run
// is shown with its reason; about a file it is rethrown, to end the run.
// Call it only from a catch block.
int ShowFailure(CMessageSink& sink, const std::string& name);

}  // namespace grinmark
