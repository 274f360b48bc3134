/*
 * Checks page mapping by effect: after each call, the system is asked through CFreshPages which
 * pages of a fresh mapping it holds in memory. A test that needs pages makes its own mapping, so
 * none of them is resident before it acts. The answer is compared whole, one bool per page, so a
 * page changed outside the requested range fails too.
 */
#include "platform/memory_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "tests/platform/fresh_pages.h"

namespace grinmark::testing {
namespace {

// Pages [first, end) of a mapping of count pages.
std::vector<bool> PagesFromTo(std::size_t count, std::size_t first, std::size_t end) {
  std::vector<bool> pages(count, false);
  for (std::size_t k = first; k < end; ++k) pages[k] = true;
  return pages;
}

TEST(MemoryPagesTest, ThePageSizeIsTheSystems) { EXPECT_EQ(PageSize(), CFreshPages::PageBytes()); }

TEST(MemoryPagesTest, MappingInWritableMapsInTheGivenPagesAndNoOther) {
  if (!CFreshPages::CanMapInAhead())
    GTEST_SKIP() << "the system maps pages in only as they are written";
  struct SCase {
    std::size_t first, end;
  };
  // SCase{4, 4} gives a length of 0, after which all 8 pages must still be absent.
  for (const SCase c : {SCase{0, 8}, SCase{2, 3}, SCase{5, 8}, SCase{4, 4}}) {
    const CFreshPages pages(8);
    ASSERT_TRUE(pages.Mapped());
    MapInWritable(pages.Page(c.first), (c.end - c.first) * PageSize());
    EXPECT_EQ(pages.Resident(), PagesFromTo(8, c.first, c.end)) << c.first << " " << c.end;
  }
}

TEST(MemoryPagesTest, LettingGoDropsTheGivenPagesAndKeepsTheOthers) {
  const CFreshPages pages(6);
  ASSERT_TRUE(pages.Mapped());
  // One written byte brings in its whole page, so pages 1 to 3 are resident before they are let
  // go.
  for (std::size_t k = 0; k < 6; ++k) *pages.Page(k) = 'x';
  ASSERT_EQ(pages.Resident(), std::vector<bool>(6, true));
  LetPagesGo(pages.Page(1), 3 * PageSize());
  EXPECT_EQ(pages.Resident(), std::vector<bool>({true, false, false, false, true, true}));
  // A private page that is let go reads as new memory again.
  EXPECT_EQ(*pages.Page(2), '\0');
  EXPECT_EQ(*pages.Page(4), 'x');
}

TEST(MemoryPagesTest, RequestsOverNoPagesChangeNothing) {
  const CFreshPages pages(2);
  ASSERT_TRUE(pages.Mapped());
  *pages.Begin() = 'x';
  MapInWritable(pages.Page(1), 0);
  MapInReadable(pages.Page(1), 0);
  LetPagesGo(pages.Begin(), 0);
  EXPECT_EQ(pages.Resident(), std::vector<bool>({true, false}));
  EXPECT_EQ(*pages.Begin(), 'x');
}

}  // namespace
}  // namespace grinmark::testing
