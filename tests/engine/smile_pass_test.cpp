#include <gtest/gtest.h>

#include <new>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/smile_mode.h"
#include "engine/smile_pass.h"
#include "engine/texts.h"
#include "tests/engine/random_smile_input.h"
#include "tests/engine/recording_progress_sink.h"
#include "tests/engine/reference_smile.h"
#include "tests/engine/test_support.h"
#include "tests/param_names.h"

namespace grinmark::testing {
namespace {

class SmilePassTest : public ::testing::Test {
 protected:
  void SetUp() override { mode.SetMessageSink(&messages); }

  bool Smile(std::string& text, std::size_t capacity = 524287) {
    return mode.Smile(text, capacity, progress, random);
  }

  CSmileMode mode;
  CRecordingMessages messages;
  CRecordingProgressSink progress;
  CRandomSource random{1};
};

// --- Worked examples.

TEST_F(SmilePassTest, BuiltInRulesAtFullFrequency) {
  mode.SetDefaultRules();
  mode.SetFrequency(100);
  std::string text = kHare + kMa + kSu + kMaru;  // 晴れます。
  ASSERT_TRUE(Smile(text));
  EXPECT_EQ(text, kHare + kMa + kSe + kN + kMaru);  // 晴れません。
  EXPECT_EQ(mode.Places(), (std::vector<SSmiledPlace>{{4, 8}}));
  EXPECT_EQ(progress.Captions(), std::vector<std::string>{texts::kCaptionSmile});
  EXPECT_EQ(progress.Positions().front(), 0);
  EXPECT_EQ(progress.Positions().back(), 100);
}

TEST_F(SmilePassTest, ReplacementIsNotSmiledAgainInTheSamePass) {
  mode.AddRule(kMaru, "(" + kMaru + ")");
  mode.SetFrequency(100);
  std::string text = kMaru + kMaru;
  ASSERT_TRUE(Smile(text));
  EXPECT_EQ(text, "(" + kMaru + ")(" + kMaru + ")");
  EXPECT_EQ(mode.Places(), (std::vector<SSmiledPlace>{{0, 4}, {4, 4}}));
  ASSERT_TRUE(Smile(text));  // a second pass may smile them again
  EXPECT_EQ(text, "((" + kMaru + "))((" + kMaru + "))");
}

TEST_F(SmilePassTest, FrequencyZeroChangesNothingButReportsProgress) {
  mode.SetDefaultRules();
  mode.SetFrequency(0);
  std::string text = kMa + kSu + kMaru;
  ASSERT_TRUE(Smile(text));
  EXPECT_EQ(text, kMa + kSu + kMaru);
  EXPECT_TRUE(mode.Places().empty());
  EXPECT_EQ(progress.Positions().back(), 100);
}

TEST_F(SmilePassTest, EmptyTextReportsWithoutDividingByZero) {
  mode.SetDefaultRules();
  mode.SetFrequency(100);
  std::string text;
  ASSERT_TRUE(Smile(text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(progress.Positions(), std::vector<int>{100});
}

// --- At full frequency: every position tries its rules, so each case has one result.

struct SFullCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> rules;  // raw pattern, raw replacement
  std::string text;
  std::size_t capacity;
  bool succeeds;
  std::string result;
  std::vector<SSmiledPlace> places;
};

void PrintTo(const SFullCase& c, std::ostream* os) {
  *os << c.name << ": " << Quoted(c.text) << " within " << c.capacity << " bytes";
}

class SmilePassFullTest : public SmilePassTest, public ::testing::WithParamInterface<SFullCase> {};

TEST_P(SmilePassFullTest, GivesTheResultAndThePlaces) {
  for (const auto& [pattern, replacement] : GetParam().rules) mode.AddRule(pattern, replacement);
  mode.SetFrequency(100);
  std::string text = GetParam().text;
  EXPECT_EQ(Smile(text, GetParam().capacity), GetParam().succeeds);
  EXPECT_EQ(text, GetParam().result);
  EXPECT_EQ(mode.Places(), GetParam().places);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmilePassFullTest,
    ::testing::Values(
        SFullCase{"WildcardTakesASingleByteCharacter",
                  {{"A#wC", "X"}},
                  "xAbCy",
                  100,
                  true,
                  "xXy",
                  {{1, 1}}},
        SFullCase{"WildcardTakesADoubleByteCharacter",
                  {{"A#wC", "X"}},
                  "xA" + kA + "Cy",
                  100,
                  true,
                  "xXy",
                  {{1, 1}}},
        SFullCase{"WildcardAtTheStartTakesTheByteItIsFiledUnder",  // the pattern "#w", under '#'
                  {{"##w", ""}},
                  "a#bc#" + kA + "#",
                  100,
                  true,
                  "abc" + kA,
                  {{1, 0}, {3, 0}, {5, 0}}},
        SFullCase{"NulByteInsideTheTextUsesTheGroupOfTheZeroByte",
                  {{"a", "b"}},
                  std::string("a\0a", 3),
                  100,
                  true,
                  std::string("b\0b", 3),
                  {{0, 1}, {2, 1}}},
        // Capacity.
        SFullCase{"GrowingUpToTheCapacitySucceeds",
                  {{"a", "bb"}},
                  "aa",
                  4,
                  true,
                  "bbbb",
                  {{0, 2}, {2, 2}}},
        SFullCase{"OneByteMoreFailsAndKeepsTheReplacementsBefore",
                  {{"a", "bb"}},
                  "aa",
                  3,
                  false,
                  "bba",
                  {{0, 2}}},
        SFullCase{"TextLongerThanTheCapacityIsNeverCut",
                  {{"a", ""}, {"b", "bb"}},
                  "aaab",
                  2,
                  false,
                  "aaab",
                  {}},
        SFullCase{"ShrinkingToTheCapacityThenGrowingBackToIt",
                  {{"a", ""}, {"b", "bb"}},
                  "aab",
                  2,
                  true,
                  "bb",
                  {{0, 0}, {0, 0}, {0, 2}}},
        // Termination and the end of the text.
        SFullCase{"EmptyPatternAppendsAtTheEndUntilTheCapacity",
                  {{"", "Z"}},
                  "ab",
                  5,
                  false,
                  "abZZZ",
                  {{2, 1}, {3, 1}, {4, 1}}},
        SFullCase{"MatchAtTheEndIsReplacedAndTheEndVisitedAgain",
                  {{"b", "c"}, {"", "!"}},
                  "ab",
                  4,
                  false,
                  "ac!!",
                  {{1, 1}, {2, 1}, {3, 1}}},
        SFullCase{"LoneLeadByteAtTheEndSkipsTheEndPosition",
                  {{"", "!"}},
                  "a\x82",
                  100,
                  true,
                  "a\x82",
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Draws.

TEST_F(SmilePassTest, EmptyPatternWithEmptyReplacementEnds) {
  mode.AddRule("#x", "#x");  // both decode to nothing
  mode.SetFrequency(100);
  std::string text = "ab";
  random = CRandomSource(7);
  ASSERT_TRUE(Smile(text));
  EXPECT_EQ(text, "ab");
  EXPECT_TRUE(mode.Places().empty());
  // Draws: one per visited position (0, 1, 2) and one for the matching rule at the end.
  CRandomSource expected(7);
  for (int i = 0; i < 4; ++i) expected.Draw();
  EXPECT_EQ(random.State(), expected.State());
}

TEST_F(SmilePassTest, EqualRulesCountTwiceInTheDraw) {
  mode.SetDefaultRules();
  mode.SetDefaultRules();
  ASSERT_EQ(RulesUnder(mode, 0x81).size(), 16u);
  mode.SetFrequency(100);
  std::string text = kMaru;
  ASSERT_TRUE(Smile(text));
  EXPECT_EQ(mode.Places().size(), 1u);
}

// --- The linear pass against the in-place walk.

// Short texts reach every branch of a step; long ones the runs of quiet
// positions that the pass steps over in one go. Small scan pieces put piece
// edges everywhere (a rule ending in a lone lead byte leaves the walk out of
// step with the scanned character starts).
struct SRandomRun {
  int rounds;
  std::size_t maxLength;
  int quietPercent;  // share of characters that no rule starts with
  std::size_t pieceSize;
};

void PrintTo(const SRandomRun& run, std::ostream* os) {
  *os << run.rounds << " rounds of up to " << run.maxLength << " bytes, " << run.quietPercent
      << "% quiet, scan pieces of " << run.pieceSize;
}

class SmilePassReferenceTest : public ::testing::TestWithParam<SRandomRun> {};

TEST_P(SmilePassReferenceTest, MatchesTheInPlaceWalkOnRandomInput) {
  std::mt19937 gen(20261220 + GetParam().maxLength);
  for (int round = 0; round < GetParam().rounds; ++round) {
    CSmileMode mode;
    CRecordingMessages messages;
    mode.SetMessageSink(&messages);
    AddRandomRules(mode, gen);
    mode.SetFrequency(static_cast<int>(gen() % 120) - 10);
    const std::string text = RandomText(gen, gen() % GetParam().maxLength, GetParam().quietPercent);
    const std::size_t capacity = gen() % 2 ? 2 * text.size() + 1000 : text.size() + gen() % 12;
    const std::uint32_t seed = gen();

    CRandomSource random(seed);
    const SReferenceResult expected = ReferenceSmile(mode, text, capacity, random);
    const std::uint32_t expectedState = random.State();

    random = CRandomSource(seed);
    std::string actual = text;
    if (round % 2) actual.reserve(capacity);  // room to grow in place
    // Every third round without a progress window: the walk then skips the
    // percentages, and the result must not change.
    CRecordingProgressSink progress;
    CNullProgressSink noWindow;
    const bool quiet = round % 3 == 2;
    std::vector<SSmiledPlace> places;
    const bool succeeded =
        CSmilePass(mode.Rules(), mode.Frequency(), GetParam().pieceSize)
            .Smile(actual, capacity, quiet ? static_cast<CProgressSink&>(noWindow) : progress,
                   random, places);

    ASSERT_EQ(succeeded, expected.succeeded) << "round " << round;
    ASSERT_EQ(actual, expected.text) << "round " << round;
    ASSERT_EQ(places, expected.places) << "round " << round;
    ASSERT_EQ(random.State(), expectedState) << "round " << round;
    if (!quiet) {
      ASSERT_EQ(progress.Positions(), expected.positions) << "round " << round;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, SmilePassReferenceTest,
                         ::testing::Values(SRandomRun{3000, 60, 0, 0}, SRandomRun{300, 4000, 95, 0},
                                           SRandomRun{3000, 60, 0, 5},
                                           SRandomRun{300, 9000, 95, 701}),
                         [](const auto& info) {
                           return "Length" + std::to_string(info.param.maxLength) + "Quiet" +
                                  std::to_string(info.param.quietPercent) + "Piece" +
                                  std::to_string(info.param.pieceSize);
                         });

// Smiles text with mode's rules and frequency, scanning pieces of pieceSize,
// and with the in-place walk, from the same seed, and expects the same text,
// places and random state, with and without a progress window; returns the
// places.
std::size_t ExpectSameAsTheInPlaceWalk(const CSmileMode& mode, const std::string& text,
                                       std::size_t capacity, std::size_t pieceSize = 0) {
  CRandomSource random(42);
  const SReferenceResult expected = ReferenceSmile(mode, text, capacity, random);
  const std::uint32_t expectedState = random.State();
  std::vector<SSmiledPlace> places;
  auto expectSame = [&](CProgressSink& sink) {
    places.clear();
    random = CRandomSource(42);
    std::string actual = text;
    const CSmilePass pass(mode.Rules(), mode.Frequency(), pieceSize);
    EXPECT_EQ(pass.Smile(actual, capacity, sink, random, places), expected.succeeded);
    EXPECT_EQ(actual, expected.text);
    EXPECT_EQ(places, expected.places);
    EXPECT_EQ(random.State(), expectedState);
  };
  // Without a progress window the walk takes its own way from stop to stop.
  CNullProgressSink noWindow;
  expectSame(noWindow);
  CRecordingProgressSink progress;
  expectSame(progress);
  EXPECT_EQ(progress.Positions(), expected.positions);
  return places.size();
}

// The pass on its own, over a copy of a mode's rules: it appends behind the
// places that the caller holds and smiles as the in-place walk does.
TEST(SmilePassOnARuleSetTest, AppendsBehindHeldPlacesAndMatchesTheInPlaceWalk) {
  std::mt19937 gen(25);
  const std::vector<SSmiledPlace> held = {{0, 2}, {5, 0}};
  for (int round = 0; round < 300; ++round) {
    CSmileMode mode;
    AddRandomRules(mode, gen);
    mode.SetFrequency(static_cast<int>(gen() % 101));
    const CRuleSet rules = mode.Rules();
    const std::string text = RandomText(gen, gen() % 200);
    const std::size_t capacity = text.size() + gen() % 40;

    CRandomSource random(static_cast<std::uint32_t>(round));
    const SReferenceResult expected = ReferenceSmile(mode, text, capacity, random);
    mode.ClearRules();  // the pass reads its own copy

    random = CRandomSource(static_cast<std::uint32_t>(round));
    std::string actual = text;
    std::vector<SSmiledPlace> places = held;
    CNullProgressSink sink;
    const CSmilePass pass(rules, mode.Frequency(), 1 + gen() % 9);
    ASSERT_EQ(pass.Smile(actual, capacity, sink, random, places), expected.succeeded) << round;
    ASSERT_EQ(actual, expected.text) << round;
    std::vector<SSmiledPlace> want = held;
    want.insert(want.end(), expected.places.begin(), expected.places.end());
    ASSERT_EQ(places, want) << round;
  }
}

// More candidates for one character than a match set holds: the walk then
// matches them itself.
TEST(SmilePassManyRulesTest, SeventyRulesForOneCharacterMatchTheInPlaceWalk) {
  std::mt19937 gen(70);
  CSmileMode mode;
  for (int r = 0; r < 70; ++r) mode.AddRule(r % 3 ? kMaru : kMaru + "#w", std::string(r % 5, 'x'));
  mode.SetFrequency(90);
  for (const std::size_t pieceSize : {0, 9}) {
    EXPECT_GT(ExpectSameAsTheInPlaceWalk(mode, RandomText(gen, 3000), 100000, pieceSize), 10u);
  }
}

// Match sets up to the 31 candidates that a set holds: every candidate's draw
// is tested for divisibility by its place among the matches.
TEST(SmilePassManyRulesTest, LargestMatchSetsMatchTheInPlaceWalk) {
  for (const int rules : {7, 18, 31}) {
    std::mt19937 gen(rules);
    CSmileMode mode;
    for (int r = 0; r < rules; ++r)
      mode.AddRule(r % 2 ? kMaru : kMaru + "#w", std::string(r % 4, 'x'));
    mode.SetFrequency(95);
    EXPECT_GT(ExpectSameAsTheInPlaceWalk(mode, RandomText(gen, 4000), 100000), 10u) << rules;
  }
}

// A group so mixed that its candidate lists would outgrow their budget: the
// second bytes that rules name then share the whole group, with the same draws.
TEST(SmilePassManyRulesTest, GroupPastTheListBudgetMatchesTheInPlaceWalk) {
  std::mt19937 gen(2000);
  CSmileMode mode;
  for (int r = 0; r < 300; ++r) {
    mode.AddRule(r % 2 ? "a" : "a#w", std::string(r % 3, 'x'));
    mode.AddRule(std::string("a") + char('0' + r % 60), "y");
  }
  mode.SetFrequency(60);
  std::string text;
  while (text.size() < 4000) text += gen() % 3 ? std::string("a") + char('0' + gen() % 70) : kMaru;
  for (const std::size_t pieceSize : {0, 700}) {
    EXPECT_GT(ExpectSameAsTheInPlaceWalk(mode, text, 100000, pieceSize), 100u);
  }
}

// Runs out of memory at its calls-th position report.
class CExhaustingProgressSink final : public CProgressSink {
 public:
  explicit CExhaustingProgressSink(int calls) : m_nLeft(calls) {}
  void SetCaption(const std::string&) override {}
  void SetPos(int) override {
    if (--m_nLeft == 0) throw std::bad_alloc();
  }

 private:
  int m_nLeft;
};

// Memory running out anywhere in the pass, at its start or deep in the walk,
// goes on to the caller as it was thrown, untold: the front end that catches
// it shows its message.
TEST_F(SmilePassTest, RunningOutOfMemoryGoesOnUntold) {
  mode.SetDefaultRules();
  mode.SetFrequency(100);
  std::string prose;
  for (int k = 0; k < 50; ++k) prose += kHare + kMa + kSu + kMaru;
  for (const int calls : {1, 30}) {
    std::string text = prose;
    CExhaustingProgressSink exhausting(calls);
    EXPECT_THROW(mode.Smile(text, 524287, exhausting, random), std::bad_alloc) << calls;
    EXPECT_TRUE(messages.messages.empty()) << calls;
    EXPECT_EQ(text, prose) << calls;
  }
}

// Rules far down a big group, and one of another group behind it: each
// replacement comes from the rule that was chosen, however far down its group.
TEST(SmilePassManyRulesTest, RulesDeepInABigGroupReplaceWithTheirOwnText) {
  CSmileMode mode;
  constexpr int kRules = 70000;  // more than 16 bits count
  // Appended rather than "b" + ...: gcc 12 warns falsely (-Wrestrict) on that.
  for (int r = 0; r < kRules; ++r) {
    const std::string number = std::to_string(r);
    mode.AddRule(std::string("b").append(number).append(";"), number);
  }
  mode.AddRule("c", "Q");
  mode.SetFrequency(100);
  std::string text = "b69999; c b65536;";
  CNullProgressSink progress;
  CRandomSource random(1);
  ASSERT_TRUE(mode.Smile(text, 1000, progress, random));
  EXPECT_EQ(text, "69999 Q 65536");
}

// Stops far apart in a long text: most percentages fall between two stops,
// where the walk finds their positions from the scan's known starts.
TEST(SmilePassLongQuietTextTest, PercentagesBetweenFarStopsMatchTheInPlaceWalk) {
  std::mt19937 gen(4096);
  CSmileMode mode;
  mode.AddRule(kMaru, kA);
  mode.AddRule(kMaru, kTen);
  mode.SetFrequency(50);  // so that every draw counts
  for (const std::size_t pieceSize : {0, 5000}) {
    std::string text = RandomText(gen, 60000, 100);
    for (int k = 0; k < 40; ++k) text.insert(gen() % text.size() / 2 * 2, kMaru);
    EXPECT_GT(ExpectSameAsTheInPlaceWalk(mode, text, 100000, pieceSize), 0u);
  }
}

TEST(SmilePassCorpusTest, MatchesTheInPlaceWalkOnACorpusText) {
  const std::string path = std::string(GRINMARK_CORPUS_DIR) + "/sjis/127_rashomon.txt";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) GTEST_SKIP() << "corpus not found: " << path;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);

  for (const auto& [frequency, pieceSize] : {std::pair{80, 0}, {100, 0}, {80, 4000}}) {
    CSmileMode mode;
    mode.SetDefaultRules();
    mode.SetFrequency(frequency);
    EXPECT_GT(ExpectSameAsTheInPlaceWalk(mode, text, 524287, pieceSize), 100u);
  }
}

}  // namespace
}  // namespace grinmark::testing
