// ISO-2022-JP as a file encoding: 7-bit text that escape sequences switch
// between ASCII (or JIS X 0201 Roman), JIS X 0208, half-width katakana and
// JIS X 0212. The text is written back with the escape sequences it was read
// with.
#pragma once

#include "encoding/file_encoding.h"

namespace grinmark {

class CIso2022JpEncoding final : public CFileEncoding {
 public:
  std::vector<std::string_view> Names() const override {
    return {"iso-2022-jp", "iso2022jp", "jis", "csiso2022jp"};
  }
  std::string_view DisplayName() const override { return "ISO-2022-JP"; }
  std::string_view HtmlCharset() const override { return "iso-2022-jp"; }
  // Certain when 7-bit text that decodes switches to a double-byte set.
  int Score(std::string_view sample, bool whole) const override;
  // Keeps in escapes the sequences that switch back to one byte and to JIS X 0208.
  SDecodeFindings Decode(std::string_view bytes, bool lenient, std::string& text,
                         std::size_t capacity, std::size_t pieces) const override;
  std::size_t Encode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                     const std::string& escapes, std::string& out,
                     std::size_t* offsets) const override;
};

}  // namespace grinmark
