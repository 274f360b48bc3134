// Eight bytes of a text at a time: a word of 64 bits holds bytes 0..7 of a
// piece in its lanes (byte k in bits 8k..8k+7 on every machine), and plain
// arithmetic tests all eight lanes at once. The one set that every layer uses.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace grinmark::byte_words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ull;
inline constexpr std::uint64_t kHighBits = kOnes * 0x80;

// byte in every lane.
constexpr std::uint64_t Repeated(unsigned char byte) { return kOnes * byte; }

// The eight bytes at p, byte k in lane k.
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
inline std::uint64_t Load8(const char* p) {
  return Load8(reinterpret_cast<const unsigned char*>(p));
}

// True when the eight bytes at p are all below 0x80.
inline bool IsAsciiWord(const unsigned char* p) { return (Load8(p) & kHighBits) == 0; }

// The high bit of every lane of word that is 0, and possibly of lanes above the
// first such lane (a borrow): the lowest bit set always marks a 0 lane, and the
// result is 0 only when no lane is.
constexpr std::uint64_t ZeroLanes(std::uint64_t word) { return (word - kOnes) & ~word & kHighBits; }

// True when a lane of word holds the byte that pattern repeats.
constexpr bool HasLane(std::uint64_t word, std::uint64_t pattern) {
  return ZeroLanes(word ^ pattern) != 0;
}

// The high bit of exactly the lanes of word equal to byte.
constexpr std::uint64_t EqualLanes(std::uint64_t word, unsigned char byte) {
  const std::uint64_t diff = word ^ Repeated(byte);
  return ~(((diff & (0x7F * kOnes)) + (0x7F * kOnes)) | diff | (0x7F * kOnes));
}

// One bit a lane (bit k for lane k), from the high bits of word's lanes.
constexpr std::uint64_t GatherHighBits(std::uint64_t highBits) {
  return ((highBits >> 7) * 0x0102040810204080ull) >> 56;
}

// The sum of the eight lanes of word, each lane a count.
constexpr std::size_t LaneSum(std::uint64_t word) {
  constexpr std::uint64_t kEvenLanes = 0x00FF00FF00FF00FFull;
  const std::uint64_t pairs = (word & kEvenLanes) + ((word >> 8) & kEvenLanes);
  return std::size_t((pairs * 0x0001000100010001ull) >> 48);
}

// The set bits of x, in plain arithmetic (std::popcount is a library call
// where the target may lack the instruction).
constexpr unsigned PopCount(std::uint64_t x) {
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<unsigned>((x * kOnes) >> 56);
}

}  // namespace grinmark::byte_words
