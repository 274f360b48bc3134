// Reads a smile-mode file into a rule set: one command per line, fields split
// by the separator that the file may change, in code page 932 or UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/text_codec.h"
#include "engine/message_sink.h"
#include "engine/mode_load_result.h"
#include "engine/rule_set.h"

namespace grinmark {

class CModeFileLoader {
 public:
  // The largest smile-mode file that the loader reads. A real one holds a few
  // hundred rules in some kilobytes; the bound keeps a wrong path (a disk
  // image, a log) from filling memory.
  static constexpr std::size_t kMaxModeFileBytes = std::size_t(64) << 20;

  // Loads into rules, shows line errors on sink and converts UTF-8 files with
  // codec (null: code page 932 only); all three must outlive the loader.
  CModeFileLoader(CRuleSet& rules, CMessageSink& sink, const CTextCodec* codec)
      : m_rules(rules), m_sink(sink), m_pCodec(codec) {}

  // Replaces the set's rules by those of the file at path ("????": the
  // built-in set), names the set and starts from a one-space separator.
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

 private:
  CRuleSet& m_rules;
  CMessageSink& m_sink;
  const CTextCodec* m_pCodec;
  std::string m_strSeparator = " ";
};

}  // namespace grinmark
