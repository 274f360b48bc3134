// EUC-JP as a file encoding: JIS X 0208 in two bytes (the same characters as
// code page 932, moved by fixed arithmetic), half-width katakana behind 0x8E,
// and JIS X 0212 in three bytes behind 0x8F, which the engine holds as stand-ins.
#pragma once

#include "encoding/file_encoding.h"

namespace grinmark {

class CEucJpEncoding final : public CFileEncoding {
 public:
  std::vector<std::string_view> Names() const override {
    return {"euc-jp", "eucjp", "euc_jp", "ujis"};
  }
  std::string_view DisplayName() const override { return "EUC-JP"; }
  std::string_view HtmlCharset() const override { return "euc-jp"; }
  // Decodes when every code is assigned; scored by how much it reads as prose.
  int Score(std::string_view sample, bool whole) const override;
  SDecodeFindings Decode(std::string_view bytes, bool lenient, std::string& text,
                         std::size_t capacity, std::size_t pieces) const override;
  std::size_t Encode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                     const std::string& escapes, std::string& out,
                     std::size_t* offsets) const override;
};

}  // namespace grinmark
