// Where the characters of a code page 932 byte string start, read the plain way
// (two bytes at a lead byte, one otherwise), for the targets to check offsets by.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/shift_jis.h"

namespace grinmark::testing {

// True at every offset of text where a character starts, and at its end.
inline std::vector<bool> Cp932Boundaries(std::string_view text) {
  std::vector<bool> at(text.size() + 1, false);
  for (std::size_t k = 0; k < text.size(); k += IsLeadByte(text[k]) ? 2 : 1) at[k] = true;
  at[text.size()] = true;
  return at;
}

}  // namespace grinmark::testing
