/*
 * Counts a block's lone line ends, then copies the block with the first of them widened to CR LF.
 */
#include "base/line_end_pairing.h"

#include <cstring>
#include <vector>

namespace grinmark {

std::size_t CountLoneLineEnds(std::string_view block, SBlockEdges edges) {
  std::size_t lone = 0;
  ForEachLoneLineEnd(block, edges, [&](std::size_t) {
    ++lone;
    return true;
  });
  return lone;
}

void WriteBlockPaired(const char* from, char* to, std::size_t count, SBlockEdges edges,
                      std::size_t pairs) {
  if (pairs == 0) {
    if (from != to && count > 0) std::memmove(to, from, count);
    return;
  }
  std::vector<std::size_t> lone;
  // pairs must not exceed the block's lone line ends, as lone[j] is read for every j below it.
  lone.reserve(pairs);
  ForEachLoneLineEnd({from, count}, edges, [&](std::size_t i) {
    lone.push_back(i);
    return lone.size() < pairs;
  });
  // From the last pair back, so that writing in place never overtakes reading.
  std::size_t end = count;
  for (std::size_t j = pairs; j-- > 0;) {
    const std::size_t at = lone[j];
    // Bytes after pair j shift by j + 1: in "a\nb\n" with two pairs, b goes from 2 to 3.
    std::memmove(to + at + 1 + j + 1, from + at + 1, end - at - 1);
    to[at + j] = '\r';
    to[at + j + 1] = '\n';
    end = at;
  }
  std::memmove(to, from, end);
}

}  // namespace grinmark
