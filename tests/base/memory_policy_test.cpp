/*
 * Checks the memory helpers by what they leave behind: which pages are resident after MapIn, and
 * the size and capacity of a string after ReserveMappedIn. CFreshPages supplies the pages and
 * reports which of them are resident.
 */
#include "base/memory_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/fresh_pages.h"

namespace grinmark::testing {
namespace {

TEST(MemoryPolicyTest, AJobOfSeveralPiecesMapsInEveryWholePageOfTheRangeAndNoOther) {
  if (!CFreshPages::CanMapInAhead())
    GTEST_SKIP() << "the system maps pages in only as they are written";
  const std::size_t page = CFreshPages::PageBytes();
  struct SCase {
    std::size_t pieces;
    std::size_t firstPage, endPage;  // the whole pages that the range covers
  };
  // In {2, 1, 4} the range starts 10 bytes before page 1 and ends 10 bytes into page 4, so pages 1
  // to 3 must be resident, and 0 and 4, covered only in part, must not. The last two cases have
  // more pieces than whole pages.
  for (const SCase c : {SCase{2, 1, 4}, SCase{4, 1, 30}, SCase{16, 3, 5}, SCase{3, 2, 3}}) {
    CFreshPages pages(32);
    ASSERT_TRUE(pages.Mapped());
    // From inside the page before the first whole one to inside the page after the last.
    MapIn(pages.Begin() + c.firstPage * page - 10, pages.Begin() + c.endPage * page + 10, c.pieces);
    const std::vector<bool> resident = pages.Resident();
    ASSERT_EQ(resident.size(), 32u);
    for (std::size_t k = 0; k < resident.size(); ++k) {
      EXPECT_EQ(resident[k], k >= c.firstPage && k < c.endPage)
          << "page " << k << " of a job of " << c.pieces << " pieces";
    }
  }
}

TEST(MemoryPolicyTest, AJobOfOnePieceMapsInNothingAhead) {
  CFreshPages pages(8);
  ASSERT_TRUE(pages.Mapped());
  MapIn(pages.Begin(), pages.Begin() + pages.Size(), 1);
  // Even whole pages inside the range stay untouched when there is just one piece.
  EXPECT_EQ(pages.Resident(), std::vector<bool>(8, false));
  EXPECT_LT(MapInThreads(1), 2u);
}

TEST(MemoryPolicyTest, ReservingEmptiesTheTextAndGivesItTheRoomAsked) {
  for (const std::size_t pieces : {1, 2, 8}) {
    // Size and capacity each exceed the other once, as the larger of the two sets the room
    // required.
    for (const auto& [size, capacity] : {std::pair<std::size_t, std::size_t>{0, 0},
                                         {100, 10},
                                         {10, 100},
                                         {std::size_t(3) << 20, std::size_t(5) << 20}}) {
      std::string text = "old";
      ReserveMappedIn(text, size, capacity, pieces);
      EXPECT_TRUE(text.empty());
      EXPECT_GE(text.capacity(), std::max(size, capacity)) << size << " " << capacity;
    }
  }
}

}  // namespace
}  // namespace grinmark::testing
