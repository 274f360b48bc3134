/*
 * Condenses a candidate index into a small table of byte pairs, or stays unusable when comparing
 * them would cost too much.
 */
#include "engine/pair_filter.h"

#include <vector>

namespace grinmark {

CPairFilter::CPairFilter(const CCandidateIndex& candidates) {
  const std::vector<unsigned char>& firsts = candidates.GroupBytes();
  if (firsts.size() > static_cast<std::size_t>(kMaxFirsts)) return;
  int compared = 0;  // bytes compared a word, at most kMaxSeconds
  for (const unsigned char byte : firsts) {
    SFirst& first = m_firsts[m_nFirsts++];
    first.byte = byte;
    for (int second = 0; second < 256; ++second) {
      if (!candidates.MayStart(byte, static_cast<unsigned char>(second))) continue;
      // A ninth second byte widens the entry to any second, which loses no match.
      if (first.secondCount == kMaxSeconds) {
        first.anySecond = true;
        break;
      }
      first.seconds[first.secondCount++] = static_cast<unsigned char>(second);
    }
    if (first.anySecond) first.secondCount = 0;
    compared += 1 + first.secondCount;
  }
  // Four first bytes with two seconds each cost 4 * (1 + 2) = 12, just within the limit.
  m_bUsable = compared <= kMaxFirsts + kMaxSeconds;
}

}  // namespace grinmark
