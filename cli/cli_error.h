// A failure of a grinmark-cli run: the exit code it ends the run with and the
// UTF-8 message shown on standard error (empty when the message was shown
// already, as the smile-mode loader shows its own).
#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace grinmark
