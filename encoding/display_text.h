// The decoding of an engine text (code page 932 bytes) for display as UTF-16,
// with maps between byte offsets and UTF-16 positions both ways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace grinmark {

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

}  // namespace grinmark
