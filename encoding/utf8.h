// Strict UTF-8 reading and writing for the converting loops of the encoding
// layer: well-formed sequences only (no overlong forms, no surrogates, nothing
// past U+10FFFF).
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_words.h"

namespace grinmark::utf8 {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// True for a lone surrogate code point, which UTF-8 cannot carry.
inline constexpr bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// The length of the well-formed sequence at p (p < end) with its code point in
// cp; 0 when the bytes at p do not start one.
inline std::size_t Decode(const unsigned char* p, const unsigned char* end, char32_t& cp) {
  const unsigned char c0 = p[0];
  if (c0 < 0x80) {
    cp = c0;
    return 1;
  }
  const std::ptrdiff_t left = end - p;
  if (c0 < 0xC2) return 0;
  if (c0 < 0xE0) {
    if (left < 2 || !IsContinuation(p[1])) return 0;
    cp = (char32_t(c0 & 0x1F) << 6) | (p[1] & 0x3F);
    return 2;
  }
  if (c0 < 0xF0) {
    const unsigned char lo = c0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = c0 == 0xED ? 0x9F : 0xBF;
    if (left < 3 || p[1] < lo || p[1] > hi || !IsContinuation(p[2])) return 0;
    cp = (char32_t(c0 & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    return 3;
  }
  if (c0 < 0xF5) {
    const unsigned char lo = c0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = c0 == 0xF4 ? 0x8F : 0xBF;
    if (left < 4 || p[1] < lo || p[1] > hi || !IsContinuation(p[2]) || !IsContinuation(p[3]))
      return 0;
    cp = (char32_t(c0 & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
         (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    return 4;
  }
  return 0;
}

// True when the three bytes at p have the shape of a three-byte sequence
// (1110xxxx 10xxxxxx 10xxxxxx); its code point may still be overlong or a
// surrogate.
inline bool HasThreeByteShape(const unsigned char* p) {
  return ((p[0] & 0xF0) == 0xE0) & ((p[1] & 0xC0) == 0x80) & ((p[2] & 0xC0) == 0x80);
}

// The sixteen payload bits of the three bytes at p, shaped as above or not.
inline char32_t ThreeBytePayload(const unsigned char* p) {
  return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
}

// The code point of a well-formed three-byte sequence at p (U+0800..U+FFFF,
// no surrogates), or 0 when p does not start one.
inline char32_t ThreeByteAt(const unsigned char* p, const unsigned char* end) {
  if (end - p < 3 || !HasThreeByteShape(p)) return 0;
  const char32_t cp = ThreeBytePayload(p);
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  return cp >= 0x800 && !surrogate ? cp : 0;
}

// Writes cp (a Unicode scalar value) at out; returns the end of what it wrote
// (1 to 4 bytes). A value past U+10FFFF is a raw byte (0x110000 + byte), written
// as that byte.
inline char* Write(char* out, char32_t cp) {
  if (cp > 0x10FFFF) {
    *out++ = char(cp & 0xFF);
  } else if (cp < 0x80) {
    *out++ = char(cp);
  } else if (cp < 0x800) {
    *out++ = char(0xC0 | (cp >> 6));
    *out++ = char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = char(0xE0 | (cp >> 12));
    *out++ = char(0x80 | ((cp >> 6) & 0x3F));
    *out++ = char(0x80 | (cp & 0x3F));
  } else {
    *out++ = char(0xF0 | (cp >> 18));
    *out++ = char(0x80 | ((cp >> 12) & 0x3F));
    *out++ = char(0x80 | ((cp >> 6) & 0x3F));
    *out++ = char(0x80 | (cp & 0x3F));
  }
  return out;
}

// The number of bytes that Write writes for cp.
inline std::size_t Length(char32_t cp) {
  return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : cp <= 0x10FFFF ? 4 : 1;
}

// Where bytes stop being well-formed UTF-8 (npos when they never do); sets
// hasHighByte when a byte of 0x80 or more comes before that point.
inline std::size_t FindInvalid(std::string_view bytes, bool& hasHighByte) {
  const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = begin + bytes.size();
  const auto* p = begin;
  hasHighByte = false;
  while (p < end) {
    if (end - p >= 8 && byte_words::IsAsciiWord(p)) {
      p += 8;
      continue;
    }
    char32_t cp;
    const std::size_t length = Decode(p, end, cp);
    if (length == 0) return std::size_t(p - begin);
    hasHighByte |= length > 1;
    p += length;
  }
  return std::string_view::npos;
}

}  // namespace grinmark::utf8
