#include "engine/pair_filter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/candidate_index.h"
#include "engine/smile_mode.h"
#include "tests/engine/test_support.h"

namespace grinmark::testing {
namespace {

// Rules by their patterns, filed as a mode files them, and the index over them.
class PairFilterTest : public ::testing::Test {
 protected:
  std::array<CSmileMode::RuleGroup, 256> groups;
  void Add(const std::string& pattern) { FileRule(groups, pattern); }

  // Every position of text (a multiple of 64 long, plus 4 bytes) where the
  // index may match is marked by the filter; returns the marked positions.
  static std::vector<std::size_t> ExpectSuperset(const CCandidateIndex& index,
                                                 const CPairFilter& filter,
                                                 const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::vector<std::size_t> marked;
    for (std::size_t at = 0; at + 64 + 4 <= text.size(); at += 64) {
      const std::uint64_t mask = filter.Mask(bytes + at);
      for (unsigned k = 0; k < 64; ++k) {
        const bool may = index.MayMatch(bytes[at + k], bytes[at + k + 1], ThirdAt(&text[at + k]));
        const bool hit = (mask >> k) & 1;
        EXPECT_TRUE(hit || !may) << "position " << at + k;
        if (hit) marked.push_back(at + k);
      }
    }
    return marked;
  }
};

std::string RandomBytes(std::mt19937& gen, const std::string& alphabet, std::size_t length) {
  std::string text;
  for (std::size_t k = 0; k < length; ++k) text += alphabet[gen() % alphabet.size()];
  return text;
}

TEST_F(PairFilterTest, MarksEveryPositionWhereTheBuiltInRulesMayMatch) {
  for (const char* pattern : {"\x82\xDC\x82\xB7\x81\x42", "\x82\xC5\x82\xB7\x81\x42", "\x81\x42",
                              "\x81\x41", "\x82\xC8\x82\xCC\x82\xC5\x81\x41"})
    Add(pattern);
  const CCandidateIndex index(groups);
  const CPairFilter filter(index);
  ASSERT_TRUE(filter.Usable());
  std::mt19937 gen(64);
  // The rules' own bytes, and bytes one off from them (where the borrow of a
  // byte-wise compare could go astray).
  const std::string alphabet = "\x81\x82\x83\x80\x41\x42\x40\x43\xDC\xDD\xB7\xC5\xC8\xCC\xC9 a";
  const std::string text = RandomBytes(gen, alphabet, 64 * 200 + 4);
  const std::vector<std::size_t> marked = ExpectSuperset(index, filter, text);
  for (const std::size_t pos : marked) {
    // A marked pair starts with a rule's first byte, or with one that differs
    // from it only in the lowest bit (the compare's borrow), never elsewhere.
    const unsigned first = static_cast<unsigned char>(text[pos]) & ~1u;
    EXPECT_TRUE(first == 0x80 || first == 0x82) << "position " << pos;
  }
}

TEST_F(PairFilterTest, AFirstByteFollowedByAnySecondMarksEveryPlaceOfIt) {
  Add("a#w");
  Add("a");
  Add("bc");
  const CCandidateIndex index(groups);
  const CPairFilter filter(index);
  ASSERT_TRUE(filter.Usable());
  std::mt19937 gen(65);
  const std::string text = RandomBytes(gen, "abcxyz\x81\x82", 64 * 50 + 4);
  const std::vector<std::size_t> marked = ExpectSuperset(index, filter, text);
  std::size_t as = 0;
  for (std::size_t pos = 0; pos + 4 < text.size(); ++pos) as += text[pos] == 'a';
  std::size_t markedAs = 0;
  for (const std::size_t pos : marked) markedAs += text[pos] == 'a';
  EXPECT_EQ(markedAs, as);
}

TEST_F(PairFilterTest, TooManyFirstBytesOrPairsLeaveTheFilterUnused) {
  struct SCase {
    const char* name;
    std::vector<std::string> patterns;
    bool usable;
  };
  const std::vector<SCase> cases = {
      {"five first bytes", {"ab", "bc", "cd", "de", "ef"}, false},
      {"four first bytes, eight seconds", {"ab", "ac", "ad", "ae", "bf", "cg", "dh", "di"}, true},
      {"nine seconds after one byte count as any",
       {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"},
       true},
      {"more pairs than the filter compares",
       {"a1", "a2", "a3", "a4", "b5", "b6", "b7", "b8", "c9", "c0"},
       false},
  };
  for (const SCase& c : cases) {
    groups = {};
    for (const std::string& pattern : c.patterns) Add(pattern);
    const CCandidateIndex index(groups);
    EXPECT_EQ(CPairFilter(index).Usable(), c.usable) << c.name;
  }
}

}  // namespace
}  // namespace grinmark::testing
