// Reads a smile-mode file into a smile mode: one command per line, fields split
// by the separator that the file may change, in code page 932 or UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/mode_load_result.h"
#include "engine/smile_mode.h"

namespace grinmark {

class CModeFileLoader {
 public:
  // The largest smile-mode file that the loader reads. A real one holds a few
  // hundred rules in some kilobytes; the bound keeps a wrong path (a disk
  // image, a log) from filling memory.
  static constexpr std::size_t kMaxModeFileBytes = std::size_t(64) << 20;

  // Loads into mode, which must outlive the loader.
  explicit CModeFileLoader(CSmileMode& mode) : m_mode(mode) {}

  // Replaces the mode's rules by those of the file at path ("????": the
  // built-in set), names the mode and starts from a one-space separator.
  // Fails (converting to false) when the file cannot be opened or read, or
  // when the path names no regular file or one of more than kMaxModeFileBytes,
  // all without a message, with no rules and the mode file path unchanged; or
  // at a bad line, after its line-numbered message, with the built-in rules
  // behind the earlier ones. The result says why. A path that is not a
  // regular file is never opened, so a pipe or a device cannot block the load.
  CModeLoadResult Load(const std::string& path);
  // Interprets one line (code page 932, without its line end) with the
  // separator in force; false on error.
  bool ParseLine(std::string_view line);
  // The separator in force: one space until a line changes it.
  const std::string& Separator() const { return m_strSeparator; }

 private:
  CSmileMode& m_mode;
  std::string m_strSeparator = " ";
};

}  // namespace grinmark
