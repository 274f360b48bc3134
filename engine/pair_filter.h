// A coarse filter for the scan of the smile pass: the positions, 64 bytes at a
// time, whose first two bytes are a pair after which some rule may match.
#pragma once

#include <array>
#include <cstdint>

#include "candidate_index.h"
#include "shift_jis_mask.h"

namespace grinmark {

// Built from a candidate index when its rules start with few distinct pairs
// of bytes; a first byte followed by many second bytes counts as followed by
// any. Marks a superset of the positions where CCandidateIndex::MayMatch
// holds, each pair found in eight bytes at once with plain 64-bit arithmetic.
class CPairFilter {
 public:
  static constexpr int kMaxFirsts = 4;
  static constexpr int kMaxSeconds = 8;

  explicit CPairFilter(const CCandidateIndex& candidates);

  // False when the rules start with too many pairs for the filter.
  bool Usable() const { return m_bUsable; }

  // Bit k for a position among the 64 at p whose two bytes may be such a
  // pair. Requires 65 readable bytes. Each step runs over the eight words of
  // the 64 bytes, so that the compiler can take several words at once.
  std::uint64_t Mask(const unsigned char* p) const {
    using Words = std::array<std::uint64_t, 8>;
    Words words, after, hits{};
    for (int j = 0; j < 8; ++j) words[j] = sjis_mask::Load8(p + 8 * j);
    for (int j = 0; j < 8; ++j) after[j] = sjis_mask::Load8(p + 8 * j + 1);
    for (int f = 0; f < m_nFirsts; ++f) {
      const SFirst& first = m_firsts[f];
      Words follows;
      follows.fill(first.anySecond ? ~std::uint64_t(0) : 0);
      for (int s = 0; s < first.secondCount; ++s) {
        for (int j = 0; j < 8; ++j) follows[j] |= MaybeEqual(after[j], first.seconds[s]);
      }
      for (int j = 0; j < 8; ++j) hits[j] |= MaybeEqual(words[j], first.byte) & follows[j];
    }
    std::uint64_t mask = 0;
    for (int j = 0; j < 8; ++j) mask |= sjis_mask::Gather(hits[j]) << (8 * j);
    return mask;
  }

 private:
  // 0x80 in each byte of word equal to byte, and now and then in a byte that
  // differs from it only in the lowest bit right after an equal one (the
  // borrow of the subtraction): never less than the equal bytes.
  static std::uint64_t MaybeEqual(std::uint64_t word, unsigned char byte) {
    const std::uint64_t diff = word ^ (byte * sjis_mask::kOnes);
    return (diff - sjis_mask::kOnes) & ~diff & (0x80 * sjis_mask::kOnes);
  }

  // A byte that rules start with and the second bytes that may follow it.
  struct SFirst {
    unsigned char byte = 0;
    bool anySecond = false;
    int secondCount = 0;
    std::array<unsigned char, kMaxSeconds> seconds{};
  };

  std::array<SFirst, kMaxFirsts> m_firsts{};
  int m_nFirsts = 0;
  bool m_bUsable = false;
};

}  // namespace grinmark
