// The conversions between UTF-8 and code page 932 that the encoding layer
// builds on: whole texts and pieces of them, a run of characters at a time, and
// single characters, over the constant tables written at build time from the
// ICU converter with its fall-backs off (round-trip mappings only). Internal to encoding/.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/shift_jis.h"

namespace grinmark {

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

// How a code page 932 text is cut into characters: a lead byte and a following
// trail byte (0x40-0x7E, 0x80-0xFC) form one double-byte character, assigned
// or not, so an unassigned pair decodes as ONE replacement character. A lead
// byte at the end of the text, or before a byte that cannot be a trail byte,
// is a character of its own that does not decode; the next byte is then
// decoded on its own (it is never a lead byte, so the cut stays in step).
class CCp932Bulk {
 public:
  static const CCp932Bulk& Instance();
  // Not copyable: m_views points into the object's own members.
  CCp932Bulk(const CCp932Bulk&) = delete;
  CCp932Bulk& operator=(const CCp932Bulk&) = delete;

  static constexpr char32_t kNoChar = 0xFFFFFFFF;
  static constexpr char32_t kReplacementChar = 0xFFFD;
  // The encode table's entry for a code point without a round-trip code.
  static constexpr std::uint16_t kNoCode = 0xFFFF;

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
  char32_t CharOf(unsigned code) const { return m_views.decode[code]; }
  // True when a code from CodeAt decodes: as CharOf(code) != kNoChar, from a
  // table small enough to stay in the nearest cache.
  bool Decodes(unsigned code) const {
    return ((m_views.undecodable[code / 64] >> (code % 64)) & 1) == 0;
  }
  // The round-trip code of a BMP code point (1 or 2 bytes as for CodeAt), or kNoCode.
  std::uint16_t CodeOf(char32_t cp) const { return m_views.encode[cp]; }
  // The two bytes (lead byte first in memory) of the double-byte code outside
  // the user-defined area of a BMP code point from U+0800 on, or 0.
  std::uint16_t OrdinaryPairOf(char32_t cp) const { return m_views.pairs[cp]; }

  // Code points that stand-in codes show instead of their own decoding, indexed
  // by code - kUserAreaFirst; 0 where a code decodes as usual.
  static constexpr unsigned kUserAreaFirst = 0xF000;
  static constexpr unsigned kUserAreaEnd = 0xFA00;
  static constexpr std::size_t kUserAreaSize = kUserAreaEnd - kUserAreaFirst;
  // True for a code in the user-defined area (lead bytes 0xF0-0xF9).
  static constexpr bool IsUserAreaCode(unsigned code) {
    return code >= kUserAreaFirst && code < kUserAreaEnd;
  }
  using UserAreaMap = std::array<char32_t, kUserAreaSize>;
  static void FillUserAreaMap(const std::map<std::uint16_t, char32_t>& standIns, UserAreaMap& map);
  // &map filled from standIns (may be null), or null when there are none, for
  // the loops that take a user-area map only when there are stand-ins.
  static const UserAreaMap* UserAreaOf(const std::map<std::uint16_t, char32_t>* standIns,
                                       UserAreaMap& map);
  // What code stands in for under userArea (may be null); 0 when nothing. The
  // range is tested here as written, not through IsUserAreaCode, which costs
  // the decoding loops that call this an instruction.
  static char32_t StandInFor(const UserAreaMap* userArea, unsigned code) {
    if (!userArea || code < kUserAreaFirst || code >= kUserAreaEnd) return 0;
    return (*userArea)[code - kUserAreaFirst];
  }

  // The user-defined codes (lead bytes 0xF0-0xF9) that round-trip to U+E000..
  // U+E757, in ascending order: the codes a stand-in may take.
  const std::vector<std::uint16_t>& UserAreaCodes() const { return m_userAreaCodes; }

  // A character of a UTF-8 text with no round-trip code page 932 form.
  struct SUnmapped {
    std::size_t textOffset;    // where its two placeholder bytes are in the output
    std::size_t sourceOffset;  // where it starts in the UTF-8 input
    char32_t cp;
  };
  // The user-defined codes that a text holds, indexed by code - kUserAreaFirst.
  using UserAreaSet = std::bitset<kUserAreaSize>;
  // What converting UTF-8 finds beside the code page 932 bytes. Offsets count
  // from the start of the whole input and output, whichever piece found them.
  struct SEncodeFindings {
    std::size_t invalid = std::string_view::npos;  // first ill-formed sequence
    bool nonAscii = false;                         // a character of U+0080 or more before it
    std::vector<SUnmapped> unmapped;               // in order of appearance
    UserAreaSet usedCodes;                         // codes of the input's own characters
  };

  // Counts quickly the code page 932 bytes that EncodeUtf8 writes for
  // source[from, to) (cut as for ScanUtf8) when that piece is well-formed, or
  // at least as many when it is not. False when the piece is certainly not
  // well-formed: a byte that starts no sequence, or continuation bytes that do
  // not add up to what the lead bytes call for; true does not promise it is.
  bool CountUtf8(std::string_view source, std::size_t from, std::size_t to,
                 std::size_t& bytes) const;
  // Counts the code page 932 bytes that EncodeUtf8 writes for source[from, to),
  // and sets found.invalid and found.nonAscii as it does; from must start a
  // character or lie past an ill-formed sequence, to be source.size() or start
  // a character (any byte that is not 0x80-0xBF), so that pieces cut there
  // find what the whole finds.
  std::size_t ScanUtf8(std::string_view source, std::size_t from, std::size_t to,
                       SEncodeFindings& found) const;
  // ScanUtf8 that also lists in found what EncodeUtf8 lists there: the
  // unmapped characters, with textOffset counted from the piece's first output
  // byte, and the user-defined codes.
  std::size_t SurveyUtf8(std::string_view source, std::size_t from, std::size_t to,
                         SEncodeFindings& found) const;
  // Converts source[from, to) (taken as it is, a byte-order mark included) to
  // text[at] on, where there is room for to - from bytes (no character takes
  // more bytes in code page 932 than in UTF-8) or for what ScanUtf8 counted.
  // A character without a round-trip form is written as two placeholder bytes
  // outside the user-defined area and listed in found.unmapped. Stops at the
  // first ill-formed sequence (found.invalid). Returns where the written bytes
  // end in text.
  std::size_t EncodeUtf8(std::string_view source, std::size_t from, std::size_t to, char* text,
                         std::size_t at, SEncodeFindings& found) const;

  // Marks a code that does not decode in the packed UTF-8 table, above the
  // length byte's three bits.
  static constexpr std::uint32_t kUndecodedMark = 0x40000000;

  // Appends the UTF-8 form of cp932 to out and returns false when a character
  // did not decode: it is written as U+FFFD; a code with a non-zero entry in userArea (may be null)
  // as that code point. When offsets is not null it receives cp932.size() + 1 entries: for each
  // byte the position in out of its character's first output byte, then out.size().
  bool DecodeToUtf8(std::string_view cp932, const UserAreaMap* userArea, std::string& out,
                    std::size_t* offsets) const;
  // Replaces each of positions (ascending, none past cp932.size()) with what
  // DecodeToUtf8 puts at that index of offsets, counted from the start of
  // what it writes: a walk over the text that keeps nothing per byte.
  void Utf8Offsets(std::string_view cp932, const UserAreaMap* userArea,
                   std::vector<std::size_t>& positions) const;

 private:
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

  CCp932Bulk();
  // How many of the eight bytes from p (before end) start a character past
  // U+007F that takes one byte, given the lead byte that such characters have.
  std::size_t SingleByteCharacters(const unsigned char* p, const unsigned char* end,
                                   unsigned char lead) const;

  // First, at the object's start, for the loops that read it inline; its
  // singleByteLeads points at the member below.
  const STableViews m_views;
  std::vector<std::uint64_t> m_singleByteLeads;
  std::vector<std::uint16_t> m_userAreaCodes;
};

}  // namespace grinmark
