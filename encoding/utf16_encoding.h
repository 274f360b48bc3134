// UTF-16 as a file encoding, in one byte order (two rows of the table, one
// each): with a byte-order mark, or without one where the text plainly is
// UTF-16.
#pragma once

#include "encoding/file_encoding.h"

namespace grinmark {

class CUtf16Encoding final : public CFileEncoding {
 public:
  explicit CUtf16Encoding(bool bigEndian) : m_bBigEndian(bigEndian) {}

  std::vector<std::string_view> Names() const override;
  std::string_view DisplayName() const override;
  std::string_view HtmlCharset() const override;
  std::string_view ByteOrderMark() const override;
  // Every one: a lone surrogate goes as itself, a raw byte as that byte.
  bool WritesEveryCharacter(const std::map<std::uint16_t, char32_t>&) const override {
    return true;
  }
  // Without a mark, only text with ASCII in it is told apart.
  bool MarksNewFiles() const override { return true; }
  // Marked; or unmarked with characters of ASCII (their zero bytes in this
  // order's high half) and units that read as Japanese text in this byte
  // order better than in the other.
  int Score(std::string_view sample, bool whole) const override;
  // Lenient: a lone surrogate goes through as itself, a last odd byte raw.
  SDecodeFindings Decode(std::string_view bytes, bool lenient, std::string& text,
                         std::size_t capacity, std::size_t pieces) const override;
  std::size_t Encode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                     const std::string& escapes, std::string& out,
                     std::size_t* offsets) const override;

 private:
  bool m_bBigEndian;
};

}  // namespace grinmark
