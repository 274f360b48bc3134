// The plain decoding of an engine text (code page 932 bytes) for display as
// UTF-16, with maps between byte offsets and UTF-16 positions both ways: the
// reference that the tests and the fuzz targets hold the view's decoding
// (CShownText) and the file encodings' conversions against.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/cp932_bulk.h"

namespace grinmark::testing {

class CDisplayText {
 public:
  // Decodes text; a code that is a stand-in (see CEncodedText::StandIns) shows
  // the character it stands for, and each byte that does not decode (a stand-in
  // for a raw byte or a lone surrogate included) shows U+FFFD. standIns may be null.
  static CDisplayText Decode(std::string_view text,
                             const std::map<std::uint16_t, char32_t>* standIns);

  const std::u16string& Utf16() const { return m_strText; }
  // Byte offset (0..bytes) to UTF-16 position; an offset inside a character
  // maps to the start of that character.
  std::size_t ByteToUnit(std::size_t byteOffset) const;
  // UTF-16 position (0..units) to byte offset; a position inside a surrogate
  // pair maps to the start of its character.
  std::size_t UnitToByte(std::size_t unit) const;

 private:
  std::u16string m_strText;
  std::vector<std::uint32_t> m_byteToUnit;  // bytes + 1 entries
  std::vector<std::uint32_t> m_unitToByte;  // units + 1 entries
};

inline CDisplayText CDisplayText::Decode(std::string_view text,
                                         const std::map<std::uint16_t, char32_t>* standIns) {
  const CCp932Bulk& codec = CCp932Bulk::Instance();
  CCp932Bulk::UserAreaMap userAreaMap;
  const CCp932Bulk::UserAreaMap* const userArea = CCp932Bulk::UserAreaOf(standIns, userAreaMap);

  // A character takes at least as many bytes as UTF-16 units.
  CDisplayText display;
  display.m_strText.resize(text.size());
  display.m_byteToUnit.resize(text.size() + 1);
  display.m_unitToByte.resize(text.size() + 1);
  char16_t* const units = display.m_strText.data();
  std::uint32_t* const byteToUnit = display.m_byteToUnit.data();
  std::uint32_t* const unitToByte = display.m_unitToByte.data();

  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  std::uint32_t unit = 0;
  for (const unsigned char* p = begin; p < end;) {
    const auto at = static_cast<std::uint32_t>(p - begin);
    std::size_t length;
    const unsigned code = CCp932Bulk::CodeAt(p, end, length);
    char32_t cp = CCp932Bulk::StandInFor(userArea, code);
    if (cp == 0) cp = codec.CharOf(code);
    // A code that does not decode, and a stand-in for a raw byte or a lone
    // surrogate, show as the replacement character; the file keeps its bytes.
    const bool shown = cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!shown) cp = CCp932Bulk::kReplacementChar;
    byteToUnit[at] = unit;
    if (length == 2) byteToUnit[at + 1] = unit;
    if (cp < 0x10000) {
      unitToByte[unit] = at;
      units[unit++] = static_cast<char16_t>(cp);
    } else {
      unitToByte[unit] = at;
      unitToByte[unit + 1] = at;
      units[unit++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      units[unit++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    }
    p += length;
  }
  byteToUnit[text.size()] = unit;
  unitToByte[unit] = static_cast<std::uint32_t>(text.size());
  display.m_strText.resize(unit);
  display.m_unitToByte.resize(unit + 1);
  return display;
}

inline std::size_t CDisplayText::ByteToUnit(std::size_t byteOffset) const {
  if (m_byteToUnit.empty()) return 0;  // never decoded
  return m_byteToUnit[std::min(byteOffset, m_byteToUnit.size() - 1)];
}

inline std::size_t CDisplayText::UnitToByte(std::size_t unit) const {
  if (m_unitToByte.empty()) return 0;
  return m_unitToByte[std::min(unit, m_unitToByte.size() - 1)];
}

}  // namespace grinmark::testing
