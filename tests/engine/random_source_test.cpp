/*
 * Checks the random source against a linear congruential generator worked out beside it, then its
 * seeding from a clock and its way of skipping draws.
 */
#include "engine/random_source.h"

#include <gtest/gtest.h>

namespace grinmark::testing {
namespace {

TEST(RandomSourceTest, FollowsTheLinearCongruentialSequence) {
  CRandomSource source;
  source.Seed(1);
  // state = state * 214013 + 2531011, draw = bits 16..30.
  std::uint32_t state = 1;
  for (int i = 0; i < 1000; ++i) {
    // Unsigned overflow supplies the modulus of 2^32. From seed 1 the first state is 2745024, and
    // shifted right by 16 that gives 41.
    state = state * 214013u + 2531011u;
    ASSERT_EQ(source.Draw(), static_cast<int>((state >> 16) & 0x7FFF));
  }
  source.Seed(1);
  EXPECT_EQ(source.Draw(), 41);  // the well-known first value for seed 1
  EXPECT_EQ(source.Draw(), 18467);
}

TEST(RandomSourceTest, InstalledClockSeedsReproducibly) {
  CRandomSource source;
  source.SetClock([] { return 1234u; });
  source.SeedFromClock();
  const int first = source.Draw();
  source.SeedFromClock();
  EXPECT_EQ(source.Draw(), first);
  // Reseeding discarded the earlier draw, so the state is exactly one step past 1234.
  EXPECT_EQ(source.State(), 1234u * 214013u + 2531011u);
}

}  // namespace
}  // namespace grinmark::testing

namespace grinmark::testing {
namespace {

TEST(RandomSourceTest, SkipEqualsThatManyDraws) {
  for (std::size_t count : {0u, 1u, 2u, 3u, 7u, 64u, 1000u, 123457u}) {
    CRandomSource stepped;
    stepped.Seed(99);
    for (std::size_t i = 0; i < count; ++i) stepped.Draw();
    std::uint32_t state = 99;
    // Skip advances the caller's variable in place, and a count of 0 must leave it at 99.
    CRandomSource::Skip(state, count);
    EXPECT_EQ(state, stepped.State()) << count;
  }
}

}  // namespace
}  // namespace grinmark::testing
