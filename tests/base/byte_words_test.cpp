/*
 * Compares the byte_words functions, which treat eight bytes as lanes of one 64-bit word, with
 * results worked out byte by byte. Each round draws random lanes, loads them with Load8, builds
 * the expected values in a plain loop and then checks the functions against them.
 */
#include "base/byte_words.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>

namespace grinmark {
namespace {

using namespace byte_words;

// Words whose lanes are drawn from the bytes the tests look for and their
// neighbours, so that equal, near and high lanes all come up often.
std::array<unsigned char, 8> RandomLanes(std::mt19937& random) {
  static const unsigned char kBytes[] = {0x00, 0x01, 0x0A, 0x0D, 0x3C, 0x7F,
                                         0x80, 0x81, 0xA0, 0xEF, 0xFE, 0xFF};
  std::array<unsigned char, 8> lanes;
  for (unsigned char& lane : lanes) {
    // About one lane in four may be any byte; the others come from the table.
    lane = random() % 4 == 0 ? static_cast<unsigned char>(random())
                             : kBytes[random() % std::size(kBytes)];
  }
  return lanes;
}

TEST(ByteWordsTest, EveryLaneTestAgreesWithTheBytesOneByOne) {
  // The fixed seed repeats the same words on each run, so a failure can be reproduced.
  std::mt19937 random(5);
  for (int round = 0; round < 20000; ++round) {
    const std::array<unsigned char, 8> lanes = RandomLanes(random);
    const std::uint64_t word = Load8(lanes.data());
    const unsigned char wanted = RandomLanes(random)[0];
    std::uint64_t equal = 0, high = 0;
    std::size_t sum = 0;
    int firstZero = -1;
    for (int k = 0; k < 8; ++k) {
      ASSERT_EQ((word >> (8 * k)) & 0xFF, lanes[k]) << "lane " << k;
      // Equality is marked by the top bit of the lane itself, so a match in lane 2 is 0x800000,
      // while high packs one bit per lane.
      if (lanes[k] == wanted) equal |= std::uint64_t(0x80) << (8 * k);
      if (lanes[k] >= 0x80) high |= std::uint64_t(1) << k;
      if (lanes[k] == 0 && firstZero < 0) firstZero = k;
      sum += lanes[k];
    }
    EXPECT_EQ(EqualLanes(word, wanted), equal);
    EXPECT_EQ(HasLane(word, Repeated(wanted)), equal != 0);
    const std::uint64_t zeros = ZeroLanes(word);
    EXPECT_EQ(zeros == 0, firstZero < 0);
    // Only the lowest mark is compared: a first zero in lane 3 needs it within bits 24 to 31.
    if (firstZero >= 0) {
      EXPECT_EQ(std::countr_zero(zeros) / 8, firstZero);
    }
    EXPECT_EQ(GatherHighBits(word & kHighBits), high);
    EXPECT_EQ(IsAsciiWord(lanes.data()), high == 0);
    EXPECT_EQ(LaneSum(word), sum);
    EXPECT_EQ(PopCount(word), static_cast<unsigned>(std::popcount(word)));
  }
}

}  // namespace
}  // namespace grinmark
