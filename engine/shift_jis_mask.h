// Character starts of code page 932 text, 64 bytes at a time, in bit masks
// (bit k for byte k), with plain 64-bit arithmetic.
#pragma once

#include <cstdint>

#include "base/byte_words.h"

namespace grinmark::sjis_mask {

// 0x80 in each byte of word that is a lead byte: b ^ 0x20 lies in 0xA1..0xDC,
// that is, has its top bit and its low seven bits in 0x21..0x5C (sums of
// seven-bit values that never carry into the next byte).
inline std::uint64_t LeadBytes(std::uint64_t word) {
  using byte_words::Repeated;
  const std::uint64_t flipped = word ^ Repeated(0x20);
  const std::uint64_t low = flipped & Repeated(0x7F);
  const std::uint64_t atLeast21 = low + Repeated(0x5F);
  const std::uint64_t atMost5C = ~(low + Repeated(0x23));
  return flipped & atLeast21 & atMost5C & byte_words::kHighBits;
}

// The lead bytes among the 64 bytes at p.
inline std::uint64_t LeadMask(const unsigned char* p) {
  std::uint64_t mask = 0;
  using namespace byte_words;
  for (int j = 0; j < 8; ++j) mask |= GatherHighBits(LeadBytes(Load8(p + 8 * j))) << (8 * j);
  return mask;
}

// The bytes among the 64 bytes at p equal to one of bytes[0..count).
inline std::uint64_t AnyOfMask(const unsigned char* p, const unsigned char* bytes, int count) {
  using namespace byte_words;
  std::uint64_t mask = 0;
  for (int j = 0; j < 8; ++j) {
    const std::uint64_t word = Load8(p + 8 * j);
    std::uint64_t equal = 0;
    for (int b = 0; b < count; ++b) equal |= EqualLanes(word, bytes[b]);
    mask |= GatherHighBits(equal) << (8 * j);
  }
  return mask;
}

// The second bytes of double-byte characters among 64 bytes whose lead bytes
// are leads: a byte is one when an odd run of lead bytes comes right before
// it, counting from the first byte, which is a second byte when carry is 1.
// carry becomes 1 when the byte after the 64 is a second byte. (A run of lead
// bytes pairs up from its start, since a character starts after any byte that
// is not a lead byte.)
inline std::uint64_t SecondBytes(std::uint64_t leads, std::uint64_t& carry) {
  constexpr std::uint64_t kEven = 0x5555555555555555ull;
  leads &= ~carry;
  const std::uint64_t follows = leads << 1 | carry;
  const std::uint64_t oddRunStarts = leads & ~kEven & ~follows;
  const std::uint64_t sum = oddRunStarts + leads;
  carry = sum < oddRunStarts;
  return (kEven ^ (sum << 1)) & follows;
}

}  // namespace grinmark::sjis_mask
