/*
 * Random text is walked one character at a time to record where characters start, and the 64-byte
 * masks are then compared with that record bit by bit. The blocks must go in ascending order,
 * because SecondBytes takes the carry left by the block before and updates it for the next.
 */
#include "engine/shift_jis_mask.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/shift_jis.h"

namespace grinmark::testing {
namespace {

// The masks against the character-by-character walk, on random bytes and on
// texts thick with lead bytes (long runs, runs across the 64-byte edges).
TEST(ShiftJisMaskTest, MasksAgreeWithTheWalkOverTheText) {
  std::mt19937 gen(932);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t n = 64 * (1 + gen() % 6);
    std::vector<unsigned char> text(n);
    const int kind = round % 3;
    for (auto& c : text) {
      const unsigned r = gen();
      // Kind 0 is any byte, kind 1 mixes 0x81 to 0x83 with 0x40 to 0x42, and kind 2 is four fifths
      // 0xE0 to 0xFD.
      c = static_cast<unsigned char>(kind == 0   ? r
                                     : kind == 1 ? (r % 2 ? 0x81 + r % 3 : 0x40 + r % 3)
                                                 : (r % 5 ? 0xE0 + r % 30 : r));
    }
    std::vector<bool> start(n + 2, false);
    for (std::size_t p = 0; p < n; p += CharLength(text[p])) start[p] = true;

    const unsigned char wanted[] = {0x81, 0x42};
    std::uint64_t carry = 0;
    for (std::size_t at = 0; at < n; at += 64) {
      const std::uint64_t leads = sjis_mask::LeadMask(&text[at]);
      const std::uint64_t any = sjis_mask::AnyOfMask(&text[at], wanted, 2);
      const std::uint64_t seconds = sjis_mask::SecondBytes(leads, carry);
      for (std::size_t k = 0; k < 64; ++k) {
        const unsigned char c = text[at + k];
        ASSERT_EQ((leads >> k) & 1, IsLeadByte(c) ? 1u : 0u) << "byte " << int(c);
        ASSERT_EQ((any >> k) & 1, c == 0x81 || c == 0x42 ? 1u : 0u) << "byte " << int(c);
        ASSERT_EQ((~seconds >> k) & 1, start[at + k] ? 1u : 0u)
            << "round " << round << " at " << at + k;
      }
      // A lead byte at 63 makes the walk step from 63 to 65, so start[64] stays false and the
      // carry must be 1. Behind the last block the walk records no start to compare with.
      if (at + 64 < n) {
        ASSERT_EQ(carry, start[at + 64] ? 0u : 1u);
      }
    }
  }
}

}  // namespace
}  // namespace grinmark::testing
