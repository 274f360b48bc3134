// Code page 932 <-> Unicode through flat tables built once, at first use, from
// the ICU converter with its fall-backs off (round-trip mappings only).
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/shift_jis.h"
#include "engine/text_codec.h"

namespace grinmark {

// The second byte of a double-byte character in code page 932.
constexpr bool IsTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

namespace cp932_detail {
inline constexpr unsigned char kLeadClass = 1;
inline constexpr unsigned char kTrailClass = 2;
inline constexpr std::array<unsigned char, 256> kByteClass = [] {
  std::array<unsigned char, 256> classes{};
  for (unsigned c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    classes[c] = (IsLeadByte(byte) ? kLeadClass : 0) | (IsTrailByte(byte) ? kTrailClass : 0);
  }
  return classes;
}();
}  // namespace cp932_detail

// How a code page 932 text is cut into characters for decoding: a lead byte and
// a following trail byte (0x40-0x7E, 0x80-0xFC) form one double-byte character,
// assigned or not, so an unassigned pair decodes as ONE replacement character.
// A lead byte at the end of the text, or before a byte that cannot be a trail
// byte, is a character of its own that does not decode; the next byte is then
// decoded on its own (it is never a lead byte, so the cut stays in step).
class CCp932Codec final : public CTextCodec {
 public:
  static const CCp932Codec& Instance();

  // As DetectEncoding: a UTF-8 byte-order mark, or valid UTF-8 with a byte of
  // 0x80 or more.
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

  // --- Bulk conversion for the encoding layer.
  static constexpr char32_t kNoChar = 0xFFFFFFFF;
  static constexpr char32_t kReplacementChar = 0xFFFD;

  // The code of the character at p (p < end, both in one text): a double-byte
  // code (length 2) or a single byte (length 1), as the cut above says.
  static unsigned CodeAt(const unsigned char* p, const unsigned char* end, std::size_t& length) {
    const unsigned char c = *p;
    using namespace cp932_detail;
    if ((kByteClass[c] & kLeadClass) && end - p >= 2 && (kByteClass[p[1]] & kTrailClass)) {
      length = 2;
      return (c << 8) | p[1];
    }
    length = 1;
    return c;
  }

  // The code point of a code from CodeAt, or kNoChar when it does not decode.
  char32_t CharOf(unsigned code) const { return m_pDecode[code]; }

  // Code points that stand-in codes show instead of their own decoding, indexed
  // by code - kUserAreaFirst; 0 where a code decodes as usual.
  static constexpr unsigned kUserAreaFirst = 0xF000;
  static constexpr unsigned kUserAreaEnd = 0xFA00;
  using UserAreaMap = std::array<char32_t, kUserAreaEnd - kUserAreaFirst>;
  static void FillUserAreaMap(const std::map<std::uint16_t, char32_t>& standIns, UserAreaMap& map);
  // What code stands in for under userArea (may be null); 0 when nothing.
  static char32_t StandInFor(const UserAreaMap* userArea, unsigned code) {
    if (!userArea || code < kUserAreaFirst || code >= kUserAreaEnd) return 0;
    return (*userArea)[code - kUserAreaFirst];
  }

  // The user-defined codes (lead bytes 0xF0-0xF9) that round-trip to U+E000..
  // U+E757, in ascending order: the codes a stand-in may take.
  const std::vector<std::uint16_t>& UserAreaCodes() const;

  // A character of a UTF-8 text with no round-trip code page 932 form.
  struct SUnmapped {
    std::size_t nTextOffset;    // where its two placeholder bytes are in the output
    std::size_t nSourceOffset;  // where it starts in the UTF-8 input
    char32_t cp;
  };
  // The user-defined codes that a text holds, indexed by code - kUserAreaFirst.
  using UserAreaSet = std::bitset<kUserAreaEnd - kUserAreaFirst>;
  // What converting UTF-8 finds beside the code page 932 bytes. Offsets count
  // from the start of the whole input and output, whichever piece found them.
  struct SEncodeFindings {
    std::size_t nInvalid = std::string_view::npos;  // first ill-formed sequence
    bool bNonAscii = false;                         // a character of U+0080 or more before it
    std::vector<SUnmapped> unmapped;                // in order of appearance
    UserAreaSet usedCodes;                          // codes of the input's own characters
  };

  // Counts quickly the code page 932 bytes that EncodeUtf8 writes for
  // source[from, to) (cut as for ScanUtf8) when that piece is well-formed, or
  // at least as many when it is not. False when the piece is certainly not
  // well-formed: a byte that starts no sequence, or continuation bytes that do
  // not add up to what the lead bytes call for; true does not promise it is.
  bool CountUtf8(std::string_view source, std::size_t from, std::size_t to,
                 std::size_t& bytes) const;
  // Counts the code page 932 bytes that EncodeUtf8 writes for source[from, to),
  // and sets found.nInvalid and found.bNonAscii as it does; from must start a
  // character or lie past an ill-formed sequence, to be source.size() or start
  // a character (any byte that is not 0x80-0xBF), so that pieces cut there
  // find what the whole finds.
  std::size_t ScanUtf8(std::string_view source, std::size_t from, std::size_t to,
                       SEncodeFindings& found) const;
  // Converts source[from, to) (taken as it is, a byte-order mark included) to
  // text[at] on, where there is room for to - from bytes (no character takes
  // more bytes in code page 932 than in UTF-8) or for what ScanUtf8 counted.
  // A character without a round-trip form is written as two placeholder bytes
  // outside the user-defined area and listed in found.unmapped. Stops at the
  // first ill-formed sequence (found.nInvalid). Returns where the written bytes
  // end in text.
  std::size_t EncodeUtf8(std::string_view source, std::size_t from, std::size_t to, char* text,
                         std::size_t at, SEncodeFindings& found) const;

  // Appends the UTF-8 form of cp932 to out; a character that does not decode is
  // written as U+FFFD; a code with a non-zero entry in userArea (may be null) as
  // that code point. When offsets is not null it receives cp932.size() + 1
  // entries: for each byte the position in out of its character's first output
  // byte, then out.size().
  void DecodeToUtf8(std::string_view cp932, const UserAreaMap* userArea, std::string& out,
                    std::size_t* offsets) const;
  // Replaces each of positions (ascending, none past cp932.size()) with what
  // DecodeToUtf8 puts at that index of offsets, counted from the start of
  // what it writes: a walk over the text that keeps nothing per byte.
  void Utf8Offsets(std::string_view cp932, const UserAreaMap* userArea,
                   std::vector<std::size_t>& positions) const;

 private:
  CCp932Codec();
  // How many of the eight bytes from p (before end) start a character past
  // U+007F that takes one byte, given the lead byte that such characters have.
  std::size_t SingleByteCharacters(const unsigned char* p, const unsigned char* end,
                                   unsigned char lead) const;
  struct Tables;
  const Tables* m_pTables;
  // Views into *m_pTables, which lives as long as the program.
  const char32_t* m_pDecode;       // 0x10000 entries by code
  const std::uint16_t* m_pEncode;  // 0x10000 entries by BMP code point
  const std::uint32_t* m_pUtf8;    // by code: UTF-8 bytes (first byte lowest), length << 24
  const std::uint16_t* m_pPairs;   // by code point: two bytes of an ordinary code, or 0
};

}  // namespace grinmark
