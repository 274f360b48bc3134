#include "engine/smile_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/parallel_pieces.h"
#include "base/shift_jis.h"
#include "engine/progress_sink.h"
#include "engine/smile_mode.h"
#include "tests/encoding/corpus_file.h"
#include "tests/engine/random_smile_input.h"
#include "tests/engine/smile_stream_run.h"
#include "tests/engine/test_support.h"
#include "tests/expect_throw_message.h"

namespace grinmark::testing {
namespace {

// What Smile on the whole text gives from a seed.
struct SWholeResult {
  std::string text;
  std::vector<SSmiledPlace> places;
  std::uint32_t state = 0;
};

SWholeResult SmileWhole(CSmileMode& mode, const std::string& text, std::uint32_t seed) {
  mode.ClearPlaces();
  CRandomSource random(seed);
  SWholeResult result{text, {}, 0};
  CNullProgressSink sink;
  EXPECT_TRUE(mode.Smile(result.text, std::numeric_limits<std::size_t>::max(), sink, random));
  result.places = mode.Places();
  result.state = random.State();
  return result;
}

// Whether a stretch may end at pos (0 < pos < n) by the bytes before it and
// the edit, if any, that ends at or after pos (the first of them).
bool MayEndAt(const std::string& text, std::size_t pos, const SSmiledStretch::SEdit* edit) {
  const auto before = static_cast<unsigned char>(text[pos - 1]);
  return !IsLeadByte(before) && before != '\r' && (edit == nullptr || edit->pos > pos);
}

// The stretches cover the text in order, each with the edits within it, and
// each but the last ends at the first place where it may end once it is
// stretchBytes long.
void ExpectStretchesFollowTheCutRule(const std::string& text, const SStreamResult& result,
                                     std::size_t stretchBytes) {
  ASSERT_FALSE(result.stretches.empty());
  std::size_t begin = 0;
  std::size_t out = 0;
  for (std::size_t s = 0; s < result.stretches.size(); ++s) {
    SCOPED_TRACE(::testing::Message() << "stretch " << s);
    const SSmiledStretch& stretch = result.stretches[s];
    const bool last = s + 1 == result.stretches.size();
    ASSERT_EQ(stretch.begin, begin);
    ASSERT_EQ(stretch.outBegin, out);
    ASSERT_LE(stretch.end, text.size());
    for (const SSmiledStretch::SEdit& edit : stretch.edits) {
      ASSERT_GE(edit.pos, stretch.begin);
      ASSERT_LE(edit.pos + edit.matched, stretch.end);
    }
    const std::size_t from = begin + std::max<std::size_t>(stretchBytes, 1);
    auto edit = stretch.edits.begin();
    auto editAt = [&](std::size_t pos) -> const SSmiledStretch::SEdit* {
      while (edit != stretch.edits.end() && edit->pos + edit->matched < pos) ++edit;
      return edit != stretch.edits.end() ? &*edit : nullptr;
    };
    for (std::size_t pos = from; pos < stretch.end; ++pos)
      ASSERT_FALSE(MayEndAt(text, pos, editAt(pos))) << "could have ended at " << pos;
    if (!last) {
      ASSERT_GE(stretch.end, from);
      ASSERT_TRUE(MayEndAt(text, stretch.end, editAt(stretch.end))) << "ends at " << stretch.end;
    }
    begin = stretch.end;
    out += stretch.OutLength();
  }
  ASSERT_EQ(begin, text.size());
}

// Smiles text whole and as a stream, from the same seed, and expects the same
// result, places and random state, and stretches that follow the cut rule.
void ExpectSameAsSmile(CSmileMode& mode, const std::string& text, std::uint32_t seed,
                       std::size_t pieceBytes, std::size_t stretchBytes, EFill fill) {
  SCOPED_TRACE(::testing::Message()
               << "seed " << seed << ", pieces of " << pieceBytes << ", stretches of "
               << stretchBytes << ", fill " << static_cast<int>(fill));
  const SWholeResult expected = SmileWhole(mode, text, seed);
  const SStreamResult actual = RunStream(mode, text, seed, pieceBytes, stretchBytes, fill, seed);
  ASSERT_EQ(actual.text, expected.text);
  ASSERT_EQ(actual.places, expected.places);
  ASSERT_EQ(actual.state, expected.state);
  ExpectStretchesFollowTheCutRule(text, actual, stretchBytes);
}

// A mode of rules with wildcards and patterns of several characters.
void AddWildcardRules(CSmileMode& mode) {
  mode.AddRule(kMaru + "#w", "(" + kMaru + ")");
  mode.AddRule("#w" + kTen, kA + kA);
  mode.AddRule(kMa + kSu + kMaru, kMa + kSe + kN + kMaru);
  mode.AddRule(kMaru, "");
  mode.AddRule("\r\n#w", "\n");
}

// --- Against the pass over the whole text.

struct SCorpusCase {
  const char* file;
  bool builtIn;  // else the wildcard rules
  int frequency;
};

class SmileStreamCorpusTest : public ::testing::TestWithParam<SCorpusCase> {};

TEST_P(SmileStreamCorpusTest, GivesSmilesResultAtEveryPieceAndStretchSize) {
  const std::string text = CorpusFile(std::string("sjis/") + GetParam().file);
  if (text.empty()) GTEST_SKIP() << "corpus not found: " << GetParam().file;
  CSmileMode mode;
  if (GetParam().builtIn) {
    mode.SetDefaultRules();
  } else {
    AddWildcardRules(mode);
  }
  mode.SetFrequency(GetParam().frequency);
  const bool small = text.size() < 20000;
  struct SSizes {
    std::size_t piece;
    std::size_t stretch;
  };
  std::vector<SSizes> sizes = {{0, 1 << 20}, {4093, 4096}, {65536, 300}};
  if (small) sizes.insert(sizes.end(), {{1 << 20, 1}, {1, 1}, {7, 77}, {2, 1000}});
  std::uint32_t seed = 1;
  for (const auto& [piece, stretch] : sizes) {
    for (const EFill fill : {EFill::kByHelp, EFill::kOnThreads}) {
      ExpectSameAsSmile(mode, text, seed++, piece, stretch, fill);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Novels, SmileStreamCorpusTest,
                         ::testing::Values(SCorpusCase{"127_rashomon.txt", true, 80},
                                           SCorpusCase{"127_rashomon.txt", false, 100},
                                           SCorpusCase{"624_sangetsuki.txt", true, 100},
                                           SCorpusCase{"624_sangetsuki.txt", false, 0},
                                           SCorpusCase{"456_gingatetsudono_yoru.txt", false, 80},
                                           SCorpusCase{"2093_dogura_magura.txt", true, 80}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           name = name.substr(0, name.find('.'));
                           return name + (info.param.builtIn ? "BuiltIn" : "Wildcards") +
                                  std::to_string(info.param.frequency);
                         });

// Hand-made texts reach the text's edges: a match at the very end, a lone
// lead byte last, CR LF, 0 bytes, an empty text.
TEST(SmileStreamTest, HandMadeTextsGiveSmilesResult) {
  const std::vector<std::string> texts = {
      "",
      kMaru,
      kMa + kSu + kMaru + kMaru + "\r\n" + kTen + kA + kTen,
      "\r\n\r\n" + kMaru + "\r\n\r" + kMaru + "\x82",
      std::string("a\0b", 3) + kMaru + std::string(1, '\0'),
      "\x88\x9F\x88\x9F\x88\x9F" + kMaru + "\x88\x9F\x88\x9F",
  };
  for (const bool builtIn : {true, false}) {
    CSmileMode mode;
    if (builtIn) {
      mode.SetDefaultRules();
    } else {
      AddWildcardRules(mode);
    }
    for (const int frequency : {0, 80, 100}) {
      mode.SetFrequency(frequency);
      for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        for (const std::string& text : texts) {
          for (const std::size_t piece : {0, 1, 2, 5}) {
            for (const std::size_t stretch : {1, 3, 100}) {
              ExpectSameAsSmile(mode, text, seed, piece, stretch, EFill::kByHelp);
            }
          }
        }
      }
    }
  }
}

// A last piece may hold only the end position, and a piece no byte at all.
TEST(SmileStreamTest, EmptyPiecesGiveSmilesResult) {
  const std::string text = kMa + kSu + kMaru + "a";
  CSmileMode mode;
  mode.AddRule("", "!");  // matches at the end position only
  mode.AddRule(kMaru, kA);
  mode.SetFrequency(60);
  const SWholeResult expected = SmileWhole(mode, text, 3);
  ASSERT_EQ(expected.text.back(), '!');
  for (const std::vector<std::size_t>& starts :
       {std::vector<std::size_t>{0, text.size()}, {0, 2, 2, 6}, {0, 0, 4, text.size()}}) {
    std::string buffer(text.size(), '\0');
    CRandomSource random(3);
    CSmileStream stream(mode, buffer, starts, random);
    std::vector<std::size_t> order(starts.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = order.size() - 1 - k;
    for (const std::size_t k : order) {
      const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : text.size();
      buffer.replace(starts[k], end - starts[k], text, starts[k], end - starts[k]);
      stream.PieceReady(k);
    }
    std::string result;
    std::vector<SSmiledPlace> places;
    stream.Walk(
        [&](SSmiledStretch&& stretch) {
          stretch.AppendResult(buffer, result);
          stretch.AppendPlaces(places);
        },
        1, [] { return false; });
    EXPECT_EQ(result, expected.text) << ::testing::PrintToString(starts);
    EXPECT_EQ(places, expected.places) << ::testing::PrintToString(starts);
    EXPECT_EQ(random.State(), expected.state) << ::testing::PrintToString(starts);
  }
}

// Random rule sets on random texts, with pieces smaller than the longest
// pattern and made in any order on any thread.
TEST(SmileStreamTest, RandomRulesAndTextsGiveSmilesResult) {
  std::mt19937 gen(20270101);
  for (int round = 0; round < 400; ++round) {
    CSmileMode mode;
    AddRandomRules(mode, gen);
    // Below 100: an empty pattern then appends at the end a bounded number of times.
    mode.SetFrequency(static_cast<int>(gen() % 100));
    const std::string text = RandomText(gen, gen() % 3000, static_cast<int>(gen() % 100));
    const std::size_t piece = gen() % 3 == 0 ? 0 : 1 + gen() % 40;
    const std::size_t stretch = 1 + gen() % 60;
    const EFill fill = round % 2 ? EFill::kOnThreads : EFill::kByHelp;
    SCOPED_TRACE(::testing::Message() << "round " << round);
    ExpectSameAsSmile(mode, text, static_cast<std::uint32_t>(gen()), piece, stretch, fill);
  }
}

// --- Waiting.

TEST(SmileStreamTest, OnOneThreadThePiecesMadeByHelpCarryTheWalkThrough) {
  SetThreadLimit(1);
  const std::string text = CorpusFile("sjis/624_sangetsuki.txt");
  CSmileMode mode;
  mode.SetDefaultRules();
  mode.SetFrequency(100);
  ExpectSameAsSmile(mode, text.empty() ? kMa + kSu + kMaru : text, 9, 1000, 500, EFill::kByHelp);
  SetThreadLimit(0);
}

// The first stretches are handed on while later pieces are still to be made.
TEST(SmileStreamTest, StretchesComeWhileThePiecesAreMade) {
  std::string text;
  for (int k = 0; k < 2000; ++k) text += kMa + kSu + kMaru + kA + "\r\n";
  CSmileMode mode;
  mode.SetDefaultRules();
  mode.SetFrequency(100);
  CPiecedText pieced(text, 1000);
  CRandomSource random(1);
  CSmileStream stream(mode, pieced.Text(), pieced.Starts(), random);
  std::size_t made = 0;
  std::vector<std::size_t> madeAtTake;
  stream.Walk([&](SSmiledStretch&&) { madeAtTake.push_back(made); }, 2000,
              [&] {
                if (made == pieced.Count()) return false;
                pieced.Make(made);
                stream.PieceReady(made++);
                return true;
              });
  ASSERT_GT(madeAtTake.size(), 3u);
  EXPECT_LE(madeAtTake.front(), 4u);
  EXPECT_LT(madeAtTake[madeAtTake.size() / 2], pieced.Count());
}

// However the walk learns of a failure, waiting or about to, it throws it.
TEST(SmileStreamTest, FailMakesTheWalkThrowTheError) {
  enum class EWhen { kBeforeWalk, kFromHelp, kFromAnotherThread };
  for (const EWhen when : {EWhen::kBeforeWalk, EWhen::kFromHelp, EWhen::kFromAnotherThread}) {
    CSmileMode mode;
    mode.SetDefaultRules();
    CPiecedText pieced(kMa + kSu + kMaru + kMa + kSu + kMaru, 2);
    CRandomSource random(1);
    CSmileStream stream(mode, pieced.Text(), pieced.Starts(), random);
    pieced.Make(0);
    stream.PieceReady(0);
    const auto error = std::make_exception_ptr(std::runtime_error("piece 1 failed"));
    if (when == EWhen::kBeforeWalk) stream.Fail(error);
    std::thread failing;
    if (when == EWhen::kFromAnotherThread) failing = std::thread([&] { stream.Fail(error); });
    bool failed = false;
    auto help = [&] {
      if (when != EWhen::kFromHelp || failed) return false;
      failed = true;
      stream.Fail(error);
      return true;
    };
    std::size_t taken = 0;
    ExpectThrowsWithMessage<std::runtime_error>(
        [&] { stream.Walk([&](SSmiledStretch&&) { ++taken; }, 1, help); }, "piece 1 failed");
    if (failing.joinable()) failing.join();
    EXPECT_EQ(taken, 0u) << static_cast<int>(when);
  }
}

}  // namespace
}  // namespace grinmark::testing
