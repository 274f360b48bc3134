#include "transforms/filter_and_smile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/random_source.h"
#include "engine/texts.h"
#include "tests/engine/recording_progress_sink.h"
#include "transforms/transforms_texts.h"

namespace grinmark::testing {
namespace {

class FilterAndSmileTest : public ::testing::Test {
 protected:
  CRandomSource m_random{7};
};

struct SFilterCase {
  const char* name;
  SInputFilters filters;
  std::string input;
  std::string expected;
  std::vector<std::string> captions;
};

// The filters run in their fixed order, each reporting its caption, and the
// pass reports its own last. "/*<*/x>y" tells the order of the first two: the
// tag cut first leaves an unclosed comment, the comment cut first leaves no tag.
TEST_F(FilterAndSmileTest, RunsTheChosenFiltersInOrderThenThePass) {
  const SFilterCase cases[] = {
      {"none", {}, "/*<*/x>y\n", "/*<*/x>y\n", {texts::kCaptionSmile}},
      {"tags",
       {true, false, false},
       "/*<*/x>y\n",
       "/*y\n",
       {transforms_texts::kCaptionHTMLCut, texts::kCaptionSmile}},
      {"comments",
       {false, true, false},
       "/*<*/x>y\n",
       "x>y\n",
       {transforms_texts::kCaptionCPPCut, texts::kCaptionSmile}},
      {"line ends",
       {false, false, true},
       "/*<*/x>y\n",
       "/*<*/x>y\r\n",
       {transforms_texts::kCaptionReturnCode, texts::kCaptionSmile}},
      {"all",
       {true, true, true},
       "/*<*/x>y\n",
       "/*y\r\n",
       {transforms_texts::kCaptionHTMLCut, transforms_texts::kCaptionCPPCut,
        transforms_texts::kCaptionReturnCode, texts::kCaptionSmile}},
  };
  for (const SFilterCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSmileMode mode;  // no rules: the pass leaves the text as it is
    std::string text = c.input;
    CRecordingProgressSink progress;
    EXPECT_EQ(FilterAndSmile(mode, c.filters, text, 1000, progress, m_random),
              ESmileResult::kSmiled);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(progress.Captions(), c.captions);
  }
}

TEST_F(FilterAndSmileTest, InputFiltersFollowTheModesFlags) {
  CSmileMode mode;
  mode.SetHTMLCut(true);
  mode.SetCPPCut(false);
  mode.SetReturnCode(true);
  const SInputFilters filters = InputFiltersOf(mode);
  EXPECT_TRUE(filters.cutHtml);
  EXPECT_FALSE(filters.cutCppComments);
  EXPECT_TRUE(filters.fixReturnCode);
}

// Every "a" of "aaaa" becomes "aaaa": 16 bytes, which fit a limit of 32 (room
// 16) and not one of 31 (room 15).
TEST_F(FilterAndSmileTest, ThePassHasHalfTheLimitAsItsRoom) {
  struct SLimitCase {
    std::size_t limit;
    ESmileResult expected;
  };
  for (const SLimitCase c :
       {SLimitCase{32, ESmileResult::kSmiled}, SLimitCase{31, ESmileResult::kPastCapacity}}) {
    SCOPED_TRACE(c.limit);
    CSmileMode mode;
    mode.AddRule("a", "aaaa");
    mode.SetFrequency(100);
    std::string text = "aaaa";
    CNullProgressSink progress;
    EXPECT_EQ(FilterAndSmile(mode, {}, text, c.limit, progress, m_random), c.expected);
    if (c.expected == ESmileResult::kSmiled) {
      EXPECT_EQ(text, std::string(16, 'a'));
    }
  }
}

// The run draws on from the source as its caller seeded it: after a few
// draws it smiles as a source seeded with the state then does, and another
// seed smiles otherwise.
TEST_F(FilterAndSmileTest, TheRunDrawsOnFromTheSourceAsGiven) {
  const std::string input(4000, 'a');
  auto smiledText = [&input](CRandomSource& random) {
    CSmileMode mode;
    mode.AddRule("a", "b");
    mode.SetFrequency(50);
    std::string text = input;
    CNullProgressSink progress;
    EXPECT_EQ(FilterAndSmile(mode, {}, text, 100000, progress, random), ESmileResult::kSmiled);
    return text;
  };
  CRandomSource seeded(7);
  const std::string first = smiledText(seeded);
  for (int i = 0; i < 5; ++i) m_random.Draw();
  CRandomSource fresh(m_random.State());
  const std::string drawnOn = smiledText(m_random);
  EXPECT_EQ(smiledText(fresh), drawnOn);
  EXPECT_NE(drawnOn, first);
  seeded = CRandomSource(7);
  EXPECT_EQ(smiledText(seeded), first);
}

}  // namespace
}  // namespace grinmark::testing
