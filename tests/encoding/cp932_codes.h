// Single code page 932 characters through the tables of CCp932Bulk, as
// optionals, for the tests and fuzzers that check the tables code by code.
#pragma once

#include <optional>

#include "encoding/cp932_bulk.h"

namespace grinmark::testing {

// The code point of a single byte (code < 0x100) or a double-byte code (lead
// << 8 | trail); nullopt when it does not decode.
inline std::optional<char32_t> DecodeCode(unsigned code) {
  if (code >= 0x10000) return std::nullopt;
  const char32_t cp = CCp932Bulk::Instance().CharOf(code);
  if (cp == CCp932Bulk::kNoChar) return std::nullopt;
  return cp;
}

// The code page 932 code of a code point (1 or 2 bytes as above); nullopt
// when there is no round-trip mapping.
inline std::optional<unsigned> EncodeCodePoint(char32_t cp) {
  if (cp >= 0x10000) return std::nullopt;
  const std::uint16_t code = CCp932Bulk::Instance().CodeOf(cp);
  if (code == CCp932Bulk::kNoCode) return std::nullopt;
  return code;
}

}  // namespace grinmark::testing
