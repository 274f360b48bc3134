/*
 * Checks CSmileRule in two steps, each driven by a table of cases. Decode turns the raw text of a
 * rule, with its # escapes, into the bytes that are kept, and differs for patterns and
 * replacements. MatchAt then tries a decoded pattern at one position of a text and reports the
 * bytes taken and the wildcards that took a single byte.
 */
#include "engine/smile_rule.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/engine/test_support.h"
#include "tests/param_names.h"

namespace grinmark::testing {
namespace {

struct SDecodeCase {
  std::string raw;
  bool isPattern;
  std::string decoded;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// SDecodeCase.
void PrintTo(const SDecodeCase& c, std::ostream* os) {
  *os << Quoted(c.raw) << (c.isPattern ? " as a pattern" : " as a replacement") << " decodes to "
      << Quoted(c.decoded);
}

class DecodeTest : public ::testing::TestWithParam<SDecodeCase> {};

TEST_P(DecodeTest, DecodesEscapes) {
  EXPECT_EQ(CSmileRule::Decode(GetParam().raw, GetParam().isPattern), GetParam().decoded);
}

// A #w is dropped at the start of a pattern, after another #w and after #n, and everywhere shown
// in a replacement. ##w decodes to the same bytes as a wildcard, so a pattern can still begin with
// one that way. The literal after \xA0 is split because the b would otherwise be read as a further
// hex digit.
INSTANTIATE_TEST_SUITE_P(
    Escapes, DecodeTest,
    ::testing::Values(SDecodeCase{"a##b", true, "a#b"}, SDecodeCase{"a#nb", true, "a\r\nb"},
                      SDecodeCase{"a#wb", true, "a#wb"}, SDecodeCase{"#wab", true, "ab"},
                      SDecodeCase{"a#w#wb", true, "a#wb"}, SDecodeCase{"a#n#wb", true, "a\r\nb"},
                      SDecodeCase{"a#xb", true, "ab"}, SDecodeCase{"ab#", true, "ab"},
                      SDecodeCase{"##w", true, "#w"}, SDecodeCase{"#x", true, ""},
                      SDecodeCase{"x#wy", false, "xy"}, SDecodeCase{"x##wy", false, "x#wy"},
                      // '#' before a double-byte character drops the '#' and the lead byte only.
                      SDecodeCase{"a#" + kA + "b", true,
                                  "a\xA0"
                                  "b"},
                      // A '#' is never searched for inside a double-byte character.
                      SDecodeCase{"\x81#w", true, "\x81#w"}),
    [](const auto& info) {
      return NameOf(info.param.raw) + (info.param.isPattern ? "_AsPattern" : "_AsReplacement");
    });

// length counts bytes of the text, not of the pattern: A#wC takes 3 bytes of ABC but 4 when the
// wildcard meets a double-byte character, and singleWildcards is then 0. Both numbers are ignored
// in cases that do not match.
struct SMatchCase {
  std::string pattern;
  std::string text;
  std::size_t pos;
  bool matches;
  int singleWildcards;
  std::size_t length;
};

void PrintTo(const SMatchCase& c, std::ostream* os) {
  *os << Quoted(c.pattern) << " in " << Quoted(c.text) << " at " << c.pos;
  if (c.matches) {
    *os << " matches " << c.length << " bytes, " << c.singleWildcards << " by one-byte wildcards";
  } else {
    *os << " does not match";
  }
}

class MatchTest : public ::testing::TestWithParam<SMatchCase> {};

TEST_P(MatchTest, MatchesAtPosition) {
  const SMatchCase& c = GetParam();
  CSmileRule rule;
  // SetRule takes the raw form and decodes it, which is how #x becomes the empty pattern; the
  // replacement plays no part in matching.
  rule.SetRule(c.pattern, "X");
  const SRuleMatch match = rule.MatchAt(c.text, c.pos);
  ASSERT_EQ(match.matched, c.matches);
  if (c.matches) {
    EXPECT_EQ(match.singleByteWildcards, c.singleWildcards);
    EXPECT_EQ(match.length, c.length);
  }
}

// Wildcards refuse \r and \n but take a tab. Texts holding a 0 byte are built with an explicit
// length, since a plain literal would be cut at that byte.
INSTANTIATE_TEST_SUITE_P(
    Wildcards, MatchTest,
    ::testing::Values(
        SMatchCase{"A#wC", "ABC", 0, true, 1, 3}, SMatchCase{"A#wC", "A" + kA + "C", 0, true, 0, 4},
        SMatchCase{"A#wC", "A\rC", 0, false, 0, 0}, SMatchCase{"A#wC", "A\nC", 0, false, 0, 0},
        SMatchCase{"A#wC", "AB", 0, false, 0, 0}, SMatchCase{"A#wC", "A\tC", 0, true, 1, 3},
        SMatchCase{"A#wC",
                   "A\xB1"
                   "C",
                   0, true, 1, 3},  // half-width katakana
        SMatchCase{"A#wC", "xABCy", 1, true, 1, 3},
        // A wildcard that reaches a lead byte at the very end does not match.
        SMatchCase{"A#w", "A\x82", 0, false, 0, 0},
        SMatchCase{"A#w", std::string("A\x82\x00", 3), 0, false, 0, 0},
        // A 0 byte inside the text ends every match.
        SMatchCase{"AB", std::string("A\0B", 3), 0, false, 0, 0},
        SMatchCase{"#x", "abc", 1, true, 0, 0},  // empty pattern: at once, length 0
        SMatchCase{"ab", "aB", 0, false, 0, 0},  // no case folding
        SMatchCase{"abc", "ab", 0, false, 0, 0}),
    [](const auto& info) {
      return NameOf(info.param.pattern) + "_In_" + NameOf(info.param.text) + "_At" +
             std::to_string(info.param.pos);
    });

// ##w decodes to #w, and MatchAt sees only the decoded bytes, so the rule matches z and not a
// literal # followed by w.
TEST(SmileRuleTest, WildcardFromDoubleHashMatchesOneCharacter) {
  CSmileRule rule;
  rule.SetRule("##w", "");
  const SRuleMatch match = rule.MatchAt("z", 0);
  ASSERT_TRUE(match.matched);
  EXPECT_EQ(match.singleByteWildcards, 1);
  EXPECT_EQ(match.length, 1u);
}

}  // namespace
}  // namespace grinmark::testing
