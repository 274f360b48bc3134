// Random texts and rule sets for the tests that compare the smile pass with
// another way of making it: characters that rules start with, and quiet ones.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/smile_mode.h"
#include "tests/engine/test_support.h"

namespace grinmark::testing {

// About length bytes of code page 932 text; quietPercent of its characters are
// ones that no rule of AddRandomRules starts with.
inline std::string RandomText(std::mt19937& gen, std::size_t length, int quietPercent = 0) {
  static const std::vector<std::string> quiet = {"\x88\x9F", "\x8E\x9A", "\x83\x41", "x", "\r\n"};
  static const std::vector<std::string> pieces = {
      kMaru,      kTen,  kMa, kSu, kA, "a", "b", "C", "\r", "\n", " ", "\x82", std::string(1, '\0'),
      "\x83\x5C", "\xB1"};
  std::string text;
  while (text.size() < length) {
    const bool isQuiet = static_cast<int>(gen() % 100) < quietPercent;
    text += isQuiet ? quiet[gen() % quiet.size()] : pieces[gen() % pieces.size()];
  }
  return text;
}

// Adds one to six rules drawn from patterns and replacements that reach every
// branch of the pass: wildcards, empty ones, a lone lead byte, CR LF.
inline void AddRandomRules(CSmileMode& mode, std::mt19937& gen) {
  static const std::vector<std::string> raw = {
      "a",    "a#wb", "#w", kMaru,  kTen + kA, "b#w#wC", "", "ab", kMa + kSu + kMaru,
      "\r\n", "C",    "#x", "a##w", kA,        "a\x82"};
  const int count = 1 + gen() % 6;
  for (int i = 0; i < count; ++i) {
    mode.AddRule(raw[gen() % raw.size()], raw[gen() % raw.size()]);
  }
}

}  // namespace grinmark::testing
