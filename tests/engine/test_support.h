// Helpers shared by the engine tests: code page 932 literals, a message sink that records.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/message_sink.h"
#include "engine/smile_mode.h"

namespace grinmark::testing {

// Code page 932 bytes of a few characters used throughout the tests.
inline const std::string kMaru = "\x81\x42";          // 。
inline const std::string kTen = "\x81\x41";           // 、
inline const std::string kA = "\x82\xA0";             // あ
inline const std::string kMa = "\x82\xDC";            // ま
inline const std::string kSu = "\x82\xB7";            // す
inline const std::string kSe = "\x82\xB9";            // せ
inline const std::string kN = "\x82\xF1";             // ん
inline const std::string kHare = "\x90\xB0\x82\xEA";  // 晴れ

class CRecordingMessages final : public CMessageSink {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

// The rules that mode files under byte, in the order added.
inline const CSmileMode::RuleGroup& RulesUnder(const CSmileMode& mode, unsigned char byte) {
  return mode.Rules().Groups()[byte];
}

// Files a rule with pattern (and replacement "x") among groups as a mode
// files it: under its first byte, 0 for an empty pattern.
inline void FileRule(std::array<CSmileMode::RuleGroup, 256>& groups, const std::string& pattern) {
  CSmileRule rule;
  rule.SetRule(pattern, "x");
  const auto key = static_cast<unsigned char>(rule.Pattern().empty() ? 0 : rule.Pattern()[0]);
  groups[key].push_back(rule);
}

}  // namespace grinmark::testing
