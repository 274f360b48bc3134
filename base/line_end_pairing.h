// Lone line ends (a CR not before an LF, an LF not after a CR) made CR LF in
// blocks of a text: whether a line end is lone depends only on its neighbours,
// so each block is counted and written on its own, given the bytes at its edges.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_scan.h"

namespace grinmark {

// The bytes of a text around a block of it, as they were before any block
// moved: whether a line end at the block's edge is half of a pair.
struct SBlockEdges {
  bool crBefore = false;  // the byte before the block is a CR
  bool lfAfter = false;   // the byte after the block is an LF
};

// The edges of text's block [from, to).
inline SBlockEdges EdgesOf(std::string_view text, std::size_t from, std::size_t to) {
  return {from > 0 && text[from - 1] == '\r', to < text.size() && text[to] == '\n'};
}

// Calls visit(i, lone) for each line end at i of block, in order, while it
// returns true; lone when it is not half of a CR LF pair.
template <class Visit>
void ForEachLineEnd(std::string_view block, SBlockEdges edges, Visit visit) {
  const std::size_t n = block.size();
  for (std::size_t i = FindFirstOfBytes<'\r', '\n'>(block, 0); i < n;
       i = FindFirstOfBytes<'\r', '\n'>(block, i + 1)) {
    const bool single = block[i] == '\r' ? !(i + 1 < n ? block[i + 1] == '\n' : edges.lfAfter)
                                         : !(i > 0 ? block[i - 1] == '\r' : edges.crBefore);
    if (!visit(i, single)) return;
  }
}

// Calls lone(i) for each lone line end at i of block, in order, while it
// returns true.
template <class Lone>
void ForEachLoneLineEnd(std::string_view block, SBlockEdges edges, Lone lone) {
  ForEachLineEnd(block, edges, [&](std::size_t i, bool single) { return !single || lone(i); });
}

// How many lone line ends block holds.
std::size_t CountLoneLineEnds(std::string_view block, SBlockEdges edges);

// Writes block (count bytes at from) at to with its first pairs lone line
// ends made CR LF: count + pairs bytes. from and to may be the same place, or
// apart, not overlapping otherwise.
void WriteBlockPaired(const char* from, char* to, std::size_t count, SBlockEdges edges,
                      std::size_t pairs);

}  // namespace grinmark
