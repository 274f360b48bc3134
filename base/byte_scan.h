// Finds the first byte of a small fixed set in a text, eight bytes at a time,
// in one pass: for sets of frequent and rare bytes alike this reads each byte
// once, where a search per byte of the set would read the text once per byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/byte_words.h"

namespace grinmark {
namespace byte_scan {

// The high bit of the lanes of word equal to kByte, and possibly of lanes
// above the first such lane; the lowest bit set always marks one.
template <char kByte>
constexpr std::uint64_t LanesEqual(std::uint64_t word) {
  return byte_words::ZeroLanes(word ^ byte_words::Repeated(static_cast<unsigned char>(kByte)));
}

// The high bits that are clear in every byte of the set: a word with no lane
// whose bits under this mask are all clear holds no byte of the set.
template <char... kBytes>
constexpr unsigned char ClearHighBits() {
  const unsigned all = (0u | ... | static_cast<unsigned char>(kBytes));
  return static_cast<unsigned char>(0xFFu << std::bit_width(all));
}

}  // namespace byte_scan

// Index of the first byte at or after from that is one of kBytes, or the
// text's size when there is none.
template <char... kBytes>
std::size_t FindFirstOfBytes(std::string_view text, std::size_t from) {
  using namespace byte_scan;
  using namespace byte_words;
  constexpr std::uint64_t kFilter = Repeated(ClearHighBits<kBytes...>());
  const char* const bytes = text.data();
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t word = Load8(bytes + i);
    if (kFilter != 0 && ZeroLanes(word & kFilter) == 0) continue;
    const std::uint64_t hits = (LanesEqual<kBytes>(word) | ...);
    if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits) / 8);
  }
  for (; i < text.size(); ++i) {
    if (((bytes[i] == kBytes) || ...)) return i;
  }
  return text.size();
}

}  // namespace grinmark
