// A coarse filter for the scan of the smile pass: the positions, 64 bytes at a
// time, whose first two bytes are a pair after which some rule may match.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "base/byte_words.h"
#include "engine/candidate_index.h"

namespace grinmark {

// Built from a candidate index when its rules start with few distinct pairs
// of bytes; a first byte followed by many second bytes counts as followed by
// any. Marks a superset of the positions where CCandidateIndex::MayMatch
// holds.
class CPairFilter {
 public:
  static constexpr int kMaxFirsts = 4;
  static constexpr int kMaxSeconds = 8;

  explicit CPairFilter(const CCandidateIndex& candidates);

  // False when the rules start with too many pairs for the filter.
  bool Usable() const { return m_bUsable; }

  // Bit k for a position among the 64 at p whose two bytes may be such a
  // pair. Requires 65 readable bytes. Each step runs over all 64 bytes, byte
  // by byte, so that the compiler can take many bytes at once.
  std::uint64_t Mask(const unsigned char* p) const {
    using Bytes = std::array<unsigned char, 64>;
    Bytes at, after, hits{};
    std::memcpy(at.data(), p, 64);
    std::memcpy(after.data(), p + 1, 64);
    for (int f = 0; f < m_nFirsts; ++f) {
      const SFirst& first = m_firsts[f];
      Bytes follows;
      follows.fill(first.anySecond ? 0xFF : 0);
      for (int s = 0; s < first.secondCount; ++s) {
        const unsigned char second = first.seconds[s];
        for (int k = 0; k < 64; ++k) follows[k] |= Full(after[k] == second);
      }
      for (int k = 0; k < 64; ++k) hits[k] |= follows[k] & Full(at[k] == first.byte);
    }
    std::uint64_t mask = 0;
    for (int j = 0; j < 8; ++j) {
      const std::uint64_t word = byte_words::Load8(hits.data() + 8 * j);
      mask |= byte_words::GatherHighBits(word & byte_words::kHighBits) << (8 * j);
    }
    return mask;
  }

 private:
  // 0xFF for true, 0 for false.
  static unsigned char Full(bool flag) { return static_cast<unsigned char>(0 - flag); }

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
