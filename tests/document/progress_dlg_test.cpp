/*
 * Runs a progress dialog over a fake window that records titles, positions, placements and its
 * open state in a log, so the expectations read the log and need no real window. One table of
 * cases fixes which reported positions reach the window, another where the window appears for a
 * given main window rectangle. A single test covers a caption set between two positions. The log
 * has to outlive the dialog, because the window's closing is recorded there too.
 */
#include "document/progress_dlg.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "tests/document/document_fakes.h"

namespace grinmark::testing {
namespace {

CProgressDlg MakeDlg(SProgressLog& log, SScreenRect rect = {0, 0, 801, 600}) {
  return CProgressDlg(std::make_unique<CFakeProgressWindow>(log), rect);
}

// --- Throttle: a position is sent only when it lies 5 or more from the last one sent.

struct SThrottleCase {
  const char* name;
  std::vector<int> reported;
  std::vector<int> sent;
};

// GoogleTest finds this by argument-dependent lookup and uses it when a case fails; a struct
// without it is printed as raw bytes.
void PrintTo(const SThrottleCase& c, std::ostream* os) {
  *os << c.name << ": reported " << ::testing::PrintToString(c.reported) << ", sent "
      << ::testing::PrintToString(c.sent);
}

class ProgressThrottle : public ::testing::TestWithParam<SThrottleCase> {};

TEST_P(ProgressThrottle, SendsOnlyPositionsFiveFromTheLastSent) {
  SProgressLog log;
  CProgressDlg dlg = MakeDlg(log);
  for (int p : GetParam().reported) dlg.SetPos(p);
  EXPECT_EQ(log.positions, GetParam().sent);
}

// The distance counts in both directions and from the last position sent, not the last reported:
// after 50, both 54 and 46 are only 4 away and are dropped. In the last case INT_MAX minus INT_MIN
// does not fit an int, so a plain int subtraction would overflow; INT_MAX - 4 is then dropped as 4
// away.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressThrottle,
    ::testing::Values(SThrottleCase{"FirstAlwaysSent", {37}, {37}},
                      SThrottleCase{"OneToFourSkipped", {0, 1, 2, 3, 4, 5}, {0, 5}},
                      SThrottleCase{"BackwardsBySixteenSkipped", {10, 6, 5}, {10, 5}},
                      SThrottleCase{"HundredThenZero", {100, 0}, {100, 0}},
                      SThrottleCase{"CreepingUpSentEveryFive",
                                    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                                    {0, 5, 10}},
                      SThrottleCase{"RepeatSkipped", {50, 50, 54, 46}, {50}},
                      SThrottleCase{"FarPositionsDoNotOverflow",
                                    {INT_MIN, INT_MAX, INT_MAX - 4},
                                    {INT_MIN, INT_MAX}}),
    [](const auto& info) { return info.param.name; });

TEST(ProgressDlg, CaptionSetsTitleWithoutMovingTheBar) {
  SProgressLog log;
  CProgressDlg dlg = MakeDlg(log);
  dlg.SetPos(20);
  dlg.SetCaption("テキスト取得中で御座る。");
  dlg.SetPos(22);
  dlg.SetPos(25);
  EXPECT_EQ(log.titles, std::vector<std::string>{"テキスト取得中で御座る。"});
  // 22 lay within 4 of the 20 sent before the caption, 25 does not.
  EXPECT_EQ(log.positions, (std::vector<int>{20, 25}));
}

// --- Placement: left edge 100 left of the main window's centre, top at its middle.

struct SPlacementCase {
  const char* name;
  SScreenRect main;
  int x;
  int y;
};

void PrintTo(const SPlacementCase& c, std::ostream* os) {
  *os << c.name << ": main window (" << c.main.left << ", " << c.main.top << ")-(" << c.main.right
      << ", " << c.main.bottom << "), shown at (" << c.x << ", " << c.y << ")";
}

class ProgressPlacement : public ::testing::TestWithParam<SPlacementCase> {};

TEST_P(ProgressPlacement, ShownOnceAtTheMainWindowsCentre) {
  SProgressLog log;
  {
    // The inner block ends the dialog's life before the log is checked for the closed window.
    CProgressDlg dlg = MakeDlg(log, GetParam().main);
    EXPECT_EQ(log.open, 1);
  }
  // An assertion, since the next line reads element 0.
  ASSERT_EQ(log.placements.size(), 1u);
  EXPECT_EQ(log.placements[0], std::make_pair(GetParam().x, GetParam().y));
  EXPECT_EQ(log.open, 0) << "the window goes with the dialog";
}

// The odd sizes fix the rounding. For -801 to 0 the sum halves to -400 when rounded towards zero,
// and 100 less gives -500; rounding down would give -501. Likewise -601 to 0 gives a top of -300,
// not -301.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressPlacement,
    ::testing::Values(SPlacementCase{"AtTheOrigin", {0, 0, 801, 600}, 300, 300},
                      SPlacementCase{"LeftOfTheOrigin", {-801, 0, 0, 600}, -500, 300},
                      SPlacementCase{"AboveAndLeftOfTheOrigin", {-801, -601, 0, 0}, -500, -300},
                      SPlacementCase{"AwayFromTheOrigin", {100, 50, 1380, 1050}, 640, 550}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace grinmark::testing
