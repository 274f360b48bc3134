// Character boundaries of code page 932 (Shift_JIS) byte strings.
#pragma once

#include <cstddef>
#include <string_view>

namespace grinmark {

// True for the first byte of a double-byte character (0x81-0x9F, 0xE0-0xFC).
// Branch-free: c ^ 0x20 maps 0x81-0x9F and 0xE0-0xFC onto the one range 0xA1-0xDC.
constexpr bool IsLeadByte(unsigned char c) {
  return static_cast<unsigned char>((c ^ 0x20) - 0xA1) < 0x3C;
}
constexpr bool IsLeadByte(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

static_assert([] {
  for (int c = 0; c < 256; ++c) {
    if (IsLeadByte(static_cast<unsigned char>(c)) !=
        ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)))
      return false;
  }
  return true;
}());

// True for the second byte of a double-byte character (0x40-0x7E, 0x80-0xFC).
constexpr bool IsTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Bytes of the character that starts with c: 2 at a lead byte, else 1.
constexpr std::size_t CharLength(unsigned char c) {
  return 1 + static_cast<std::size_t>(IsLeadByte(c));
}

// True when a character starts at pos however the text before it is cut into
// characters: at the start, and right after a byte that is not a lead byte
// (such a byte always ends a character). Text may be cut there into pieces
// that are walked on their own. Requires pos <= text.size().
constexpr bool IsSureCharStart(std::string_view text, std::size_t pos) {
  return pos == 0 || !IsLeadByte(text[pos - 1]);
}

// Length of the character at pos: 2 at a lead byte, else 1. A lead byte that is
// the last byte of the text still counts 2, as the smile pass steps over it.
constexpr std::size_t StepAt(std::string_view text, std::size_t pos) {
  return CharLength(static_cast<unsigned char>(text[pos]));
}

}  // namespace grinmark
