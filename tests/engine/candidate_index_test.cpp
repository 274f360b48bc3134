#include "engine/candidate_index.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/smile_mode.h"
#include "tests/engine/test_support.h"

namespace grinmark::testing {
namespace {

// The rules of the index's candidates at (first, second), as patterns.
std::vector<std::string> CandidatePatterns(const CCandidateIndex& index, int first, int second) {
  std::vector<std::string> patterns;
  for (auto [rule, end] = index.Candidates(first, second); rule != end; ++rule)
    patterns.push_back((*rule)->Pattern());
  return patterns;
}

// The entries of the different candidate lists of the group under first, as
// the second bytes reach them: a list shared by several counts once.
std::size_t ListEntries(const CCandidateIndex& index, int first) {
  std::set<CCandidateIndex::Span> seen;
  std::size_t entries = 0;
  for (int second = 0; second < 256; ++second) {
    const CCandidateIndex::Span list = index.Candidates(first, second);
    if (seen.insert(list).second) entries += static_cast<std::size_t>(list.second - list.first);
  }
  return entries;
}

// A mode's groups as the pass hands them to the index (the index files
// pointers into them, so they must stay where they are).
class CandidateIndexTest : public ::testing::Test {
 protected:
  std::array<CSmileMode::RuleGroup, 256> groups;
  void Add(const std::string& pattern) { FileRule(groups, pattern); }
};

// --- Memory in proportion to the rules.

struct SGroupShape {
  const char* name;
  int anySecond;     // rules that match after any second byte
  int namedSeconds;  // rules for as many different second bytes
};

void PrintTo(const SGroupShape& shape, std::ostream* os) {
  *os << shape.name << ": " << shape.anySecond << " rules after any second byte, "
      << shape.namedSeconds << " after one";
}

class CandidateIndexSize : public CandidateIndexTest,
                           public ::testing::WithParamInterface<SGroupShape> {};

TEST_P(CandidateIndexSize, ListsStayWithinTheirBudget) {
  for (int k = 0; k < GetParam().anySecond; ++k) Add(k % 2 ? "a" : "a#wb");
  for (int k = 0; k < GetParam().namedSeconds; ++k) Add(std::string("a") + char(0x30 + k % 200));
  const CCandidateIndex index(groups);
  const std::size_t rules = groups['a'].size();
  EXPECT_LE(ListEntries(index, 'a'), CCandidateIndex::ListBudget(rules));
  // Every rule that can match after a second byte is a candidate there.
  const std::size_t expected =
      static_cast<std::size_t>(GetParam().anySecond) + (GetParam().namedSeconds > 0 ? 1 : 0);
  EXPECT_GE(CandidatePatterns(index, 'a', 0x30).size(), expected);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CandidateIndexSize,
                         ::testing::Values(SGroupShape{"OneByteRules", 100000, 0},
                                           SGroupShape{"NamedOnly", 0, 50000},
                                           SGroupShape{"FewAnyManySeconds", 3, 200},
                                           SGroupShape{"ManyAnyManySeconds", 3000, 200}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Candidates keep group order and leave out only rules that cannot match.

TEST_F(CandidateIndexTest, MergedListsKeepGroupOrder) {
  for (const char* pattern : {"ab", "a", "ac", "a#wx", "ab"}) Add(pattern);
  const CCandidateIndex index(groups);
  EXPECT_EQ(CandidatePatterns(index, 'a', 'b'),
            (std::vector<std::string>{"ab", "a", "a#wx", "ab"}));
  EXPECT_EQ(CandidatePatterns(index, 'a', 'c'), (std::vector<std::string>{"a", "ac", "a#wx"}));
  EXPECT_EQ(CandidatePatterns(index, 'a', 'z'), (std::vector<std::string>{"a", "a#wx"}));
}

TEST_F(CandidateIndexTest, PastTheBudgetNamedSecondsShareTheWholeGroup) {
  for (int k = 0; k < 2000; ++k) Add("a");
  for (int k = 0; k < 200; ++k) Add(std::string("a") + char(0x30 + k));  // no '#' among them
  const CCandidateIndex index(groups);
  ASSERT_LE(ListEntries(index, 'a'), CCandidateIndex::ListBudget(groups['a'].size()));
  EXPECT_EQ(CandidatePatterns(index, 'a', 0x30).size(), groups['a'].size());
  EXPECT_EQ(CandidatePatterns(index, 'a', 0x10).size(), 2000u) << "no named rule: the any list";
}

}  // namespace
}  // namespace grinmark::testing
