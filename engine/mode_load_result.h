// What loading a smile-mode file came to: it loaded, or why it did not, in
// words that a caller can show after the file's name.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

#include "engine/texts.h"

namespace grinmark {

class CModeLoadResult {
 public:
  // The file, or the built-in rule set, loaded.
  static CModeLoadResult Loaded() { return CModeLoadResult(EOutcome::kLoaded, {}, 0); }
  // The file could not be opened or read; reason is the system's. No rule was loaded.
  static CModeLoadResult Unreadable(std::string reason) {
    return CModeLoadResult(EOutcome::kUnreadable, std::move(reason), 0);
  }
  // The path names something the loader does not read (no regular file, or
  // one past the size bound); it was not opened and no rule was loaded.
  static CModeLoadResult Refused(std::string reason) {
    return CModeLoadResult(EOutcome::kRefused, std::move(reason), 0);
  }
  // Line line (counted from 1) is in error; the loader has shown its message.
  static CModeLoadResult BadLine(std::size_t line) {
    return CModeLoadResult(EOutcome::kBadLine, texts::kReasonBadLine + std::to_string(line), line);
  }

  explicit operator bool() const { return m_outcome == EOutcome::kLoaded; }
  bool IsRefused() const { return m_outcome == EOutcome::kRefused; }
  // The line in error; 0 unless the load stopped at a bad line.
  std::size_t BadLineNumber() const { return m_nLine; }
  // Why the load failed; empty when it did not.
  const std::string& Reason() const { return m_strReason; }

 private:
  enum class EOutcome { kLoaded, kUnreadable, kRefused, kBadLine };
  CModeLoadResult(EOutcome outcome, std::string reason, std::size_t line)
      : m_outcome(outcome), m_strReason(std::move(reason)), m_nLine(line) {}

  EOutcome m_outcome;
  std::string m_strReason;
  std::size_t m_nLine;
};

}  // namespace grinmark
