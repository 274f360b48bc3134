// The constant tables between code page 932, Unicode and the JIS character
// sets, written at build time from ICU's converters by make_conversion_tables
// into a source that the library compiles in. Internal to encoding/.
#pragma once

#include <cstddef>
#include <cstdint>

namespace grinmark::conversion_tables {

// Code page 932 (round-trip mappings only, fall-backs off). A code is a single
// byte (< 0x100) or a double-byte code (lead << 8 | trail).
// By code: the code point, or CCp932Bulk::kNoChar where the code does not decode.
extern const char32_t kDecode[0x10000];
// By BMP code point: the round-trip code, or CCp932Bulk::kNoCode.
extern const std::uint16_t kEncode[0x10000];
// By code: its UTF-8 bytes (first byte lowest; U+FFFD where it does not
// decode), the length << 24, and CCp932Bulk::kUndecodedMark where it does not decode.
extern const std::uint32_t kUtf8[0x10000];
// By BMP code point from U+0800 on: the two bytes (lead byte first in memory)
// of a double-byte code outside the user-defined area; 0 for every other code point.
extern const std::uint16_t kPairs[0x10000];
// A bit by code, set where the code does not decode.
extern const std::uint64_t kUndecodable[0x10000 / 64];
// The first UTF-8 bytes of the characters past U+007F that take one byte,
// each repeated in every byte of a word.
extern const std::uint64_t kSingleByteLeads[];
extern const std::size_t kSingleByteLeadCount;
// The user-defined codes that round-trip to U+E000.., ascending.
extern const std::uint16_t kUserAreaCodes[];
extern const std::size_t kUserAreaCodeCount;

// JIS X 0208 and JIS X 0212; a JIS code is two bytes 0x21-0x7E, first byte
// high, indexed here as (first - 0x21) * 94 + (second - 0x21).
// By JIS X 0208 index: the code page 932 code, or 0.
extern const std::uint16_t kCp932OfJis[94 * 94];
// By code page 932 code: the JIS X 0208 code (for the extensions held twice,
// that of their other copy), or 0.
extern const std::uint16_t kJisOfCp932[0x10000];
// By EUC-JP pair (first byte high): the code page 932 bytes, lead byte first
// in memory, or 0.
extern const std::uint16_t kCp932BytesOfEuc[0x10000];
// By code page 932 code: the EUC-JP bytes, first byte first in memory, or 0.
extern const std::uint16_t kEucBytesOf[0x10000];
// By JIS X 0212 index: the character, or 0.
extern const char32_t kX0212Chars[94 * 94];

// A character and the first JIS X 0212 code that decodes to it.
struct SX0212Code {
  char32_t cp;
  std::uint16_t jis;
};
// Every character of JIS X 0212, by ascending cp.
extern const SX0212Code kX0212Codes[];
extern const std::size_t kX0212CodeCount;

}  // namespace grinmark::conversion_tables
