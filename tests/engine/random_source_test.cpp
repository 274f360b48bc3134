#include "engine/random_source.h"

#include <gtest/gtest.h>

namespace grinmark::testing {
namespace {

TEST(RandomSourceTest, FollowsTheLinearCongruentialSequence) {
  CRandomSource source(1);
  // state = state * 214013 + 2531011, draw = bits 16..30.
  std::uint32_t state = 1;
  for (int i = 0; i < 1000; ++i) {
    state = state * 214013u + 2531011u;
    ASSERT_EQ(source.Draw(), static_cast<int>((state >> 16) & 0x7FFF));
  }
  CRandomSource again(1);
  EXPECT_EQ(again.Draw(), 41);  // the well-known first value for seed 1
  EXPECT_EQ(again.Draw(), 18467);
}

// A source made from a seed starts from it as its state.
TEST(RandomSourceTest, StartsFromItsSeed) {
  CRandomSource made(1234);
  EXPECT_EQ(made.State(), 1234u);
  made.Draw();
  EXPECT_EQ(made.State(), 1234u * 214013u + 2531011u);
}

TEST(RandomSourceTest, SkipEqualsThatManyDraws) {
  for (std::size_t count : {0u, 1u, 2u, 3u, 7u, 64u, 1000u, 123457u}) {
    CRandomSource stepped(99);
    for (std::size_t i = 0; i < count; ++i) stepped.Draw();
    std::uint32_t state = 99;
    CRandomSource::Skip(state, count);
    EXPECT_EQ(state, stepped.State()) << count;
  }
}

}  // namespace
}  // namespace grinmark::testing
