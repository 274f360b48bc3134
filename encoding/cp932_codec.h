// Code page 932 <-> Unicode through flat constant tables, written at build time
// from the ICU converter with its fall-backs off (round-trip mappings only).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_codec.h"

namespace grinmark {

// The second byte of a double-byte character in code page 932.
constexpr bool IsTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// How a code page 932 text is cut into characters for decoding: a lead byte and
// a following trail byte (0x40-0x7E, 0x80-0xFC) form one double-byte character,
// assigned or not, so an unassigned pair decodes as ONE replacement character.
// A lead byte at the end of the text, or before a byte that cannot be a trail
// byte, is a character of its own that does not decode; the next byte is then
// decoded on its own (it is never a lead byte, so the cut stays in step).
// The conversions of whole texts for the encoding layer are CCp932Bulk's.
class CCp932Codec final : public CTextCodec {
 public:
  static const CCp932Codec& Instance();

  // A UTF-8 byte-order mark, or valid UTF-8 with a byte of 0x80 or more.
  bool IsUtf8(std::string_view bytes) const override;
  // A leading UTF-8 byte-order mark is dropped.
  std::optional<std::string> Utf8ToCp932(std::string_view utf8) const override;
  std::string Cp932ToUtf8(std::string_view cp932) const override;

  // One character. Decode: the code point of a single byte (code < 0x100) or a
  // double-byte code (lead << 8 | trail); nullopt when it does not decode.
  std::optional<char32_t> DecodeCode(unsigned code) const;
  // Encode: the code page 932 code of a code point (1 or 2 bytes as above);
  // nullopt when there is no round-trip mapping.
  std::optional<unsigned> EncodeCodePoint(char32_t cp) const;

  // The user-defined codes (lead bytes 0xF0-0xF9) that round-trip to U+E000..
  // U+E757, in ascending order: the codes a stand-in may take.
  const std::vector<std::uint16_t>& UserAreaCodes() const;

 private:
  friend class CCp932Bulk;  // converts over the tables

  // Views into the tables (conversion_tables.h), which live as long as the program.
  struct STableViews {
    const char32_t* decode;       // 0x10000 entries by code
    const std::uint16_t* encode;  // 0x10000 entries by BMP code point
    const std::uint32_t* utf8;    // by code: UTF-8 bytes (first byte lowest), length << 24
    const std::uint16_t* pairs;   // by code point: two bytes of an ordinary code, or 0
    // The first UTF-8 bytes of the characters past U+007F that take one byte
    // (the half-width katakana: 0xEF), each repeated in a word.
    const std::vector<std::uint64_t>* singleByteLeads;
    const std::uint64_t* undecodable;  // 0x10000 bits by code: set where it does not decode
  };
  CCp932Codec();
  // Not copyable: m_views points into the codec's own members.
  CCp932Codec(const CCp932Codec&) = delete;
  CCp932Codec& operator=(const CCp932Codec&) = delete;

  std::vector<std::uint16_t> m_userAreaCodes;
  std::vector<std::uint64_t> m_singleByteLeads;
  STableViews m_views;
};

}  // namespace grinmark
