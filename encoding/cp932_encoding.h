// Code page 932 (Shift_JIS) as a file encoding: the engine's own text, so its
// bytes pass both ways untouched.
#pragma once

#include "encoding/file_encoding.h"

namespace grinmark {

class CCp932Encoding final : public CFileEncoding {
 public:
  std::vector<std::string_view> Names() const override {
    return {"cp932", "shift_jis", "sjis", "windows-31j", "ms932"};
  }
  std::string_view DisplayName() const override { return "Shift_JIS"; }
  std::string_view HtmlCharset() const override;
  bool IsIdentity() const override { return true; }
  // Decodes when every double-byte code and every single byte is assigned.
  int Score(std::string_view sample, bool whole) const override;
  // A copy either way; strict also finds the first byte that does not decode.
  SDecodeFindings Decode(std::string_view bytes, bool lenient, std::string& text,
                         std::size_t capacity, std::size_t pieces) const override;
  // The bytes as they are; a stand-in has no bytes of its own here.
  std::size_t Encode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                     const std::string& escapes, std::string& out,
                     std::size_t* offsets) const override;
  void Write(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
             const std::string& escapes, const ByteSink& write, std::size_t pieces) const override;
  void Offsets(std::string_view, const CCp932Bulk::UserAreaMap*, const std::string&,
               std::vector<std::size_t>&) const override {}

  // The offset of the first character of the whole text cp932 that does not
  // decode, or npos: what a strict Decode finds in a piece cut at a sure
  // character start.
  static std::size_t FirstUndecodable(std::string_view cp932);
};

}  // namespace grinmark
