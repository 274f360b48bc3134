// Character starts of code page 932 text, 64 bytes at a time, in bit masks
// (bit k for byte k), with plain 64-bit arithmetic.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace grinmark::sjis_mask {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// The eight bytes at p, byte k in bits 8k..8k+7 on every machine.
inline std::uint64_t Load8(const unsigned char* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  } else {
    std::uint64_t word = 0;
    for (int k = 0; k < 8; ++k) word |= std::uint64_t(p[k]) << (8 * k);
    return word;
  }
}

// The set bits of x, in plain arithmetic (std::popcount is a library call
// where the target may lack the instruction).
inline unsigned PopCount(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<unsigned>((x * kOnes) >> 56);
}

// One bit a byte, from the top bit of each byte of word.
inline std::uint64_t Gather(std::uint64_t topBits) {
  return ((topBits >> 7) * 0x0102040810204080ull) >> 56;
}

// 0x80 in each byte of word that is a lead byte: b ^ 0x20 lies in 0xA1..0xDC,
// that is, has its top bit and its low seven bits in 0x21..0x5C (sums of
// seven-bit values that never carry into the next byte).
inline std::uint64_t LeadBytes(std::uint64_t word) {
  const std::uint64_t flipped = word ^ (0x20 * kOnes);
  const std::uint64_t low = flipped & (0x7F * kOnes);
  const std::uint64_t atLeast21 = low + (0x5F * kOnes);
  const std::uint64_t atMost5C = ~(low + (0x23 * kOnes));
  return flipped & atLeast21 & atMost5C & (0x80 * kOnes);
}

// 0x80 in each byte of word equal to byte.
inline std::uint64_t EqualBytes(std::uint64_t word, unsigned char byte) {
  const std::uint64_t diff = word ^ (byte * kOnes);
  return ~(((diff & (0x7F * kOnes)) + (0x7F * kOnes)) | diff | (0x7F * kOnes));
}

// The lead bytes among the 64 bytes at p.
inline std::uint64_t LeadMask(const unsigned char* p) {
  std::uint64_t mask = 0;
  for (int j = 0; j < 8; ++j) mask |= Gather(LeadBytes(Load8(p + 8 * j))) << (8 * j);
  return mask;
}

// The bytes among the 64 bytes at p equal to one of bytes[0..count).
inline std::uint64_t AnyOfMask(const unsigned char* p, const unsigned char* bytes, int count) {
  std::uint64_t mask = 0;
  for (int j = 0; j < 8; ++j) {
    const std::uint64_t word = Load8(p + 8 * j);
    std::uint64_t equal = 0;
    for (int b = 0; b < count; ++b) equal |= EqualBytes(word, bytes[b]);
    mask |= Gather(equal) << (8 * j);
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
