// UTF-8 as a file encoding, with or without a byte-order mark: the converting
// loops of CCp932Bulk, cut into pieces for the threads of the pool.
#pragma once

#include "encoding/file_encoding.h"

namespace grinmark {

class CUtf8Encoding final : public CFileEncoding {
 public:
  std::vector<std::string_view> Names() const override { return {"utf-8", "utf8"}; }
  std::string_view DisplayName() const override { return "UTF-8"; }
  std::string_view HtmlCharset() const override { return "utf-8"; }
  std::string_view ByteOrderMark() const override;
  // All but a stand-in for a lone surrogate.
  bool WritesEveryCharacter(const std::map<std::uint16_t, char32_t>& standIns) const override;
  // Valid with a character past ASCII; close when a few sequences are bad
  // among many good ones (a file cut short, a corrupted byte).
  int Score(std::string_view sample, bool whole) const override;
  // Lenient: each byte of a bad sequence goes through as a raw byte.
  SDecodeFindings Decode(std::string_view bytes, bool lenient, std::string& text,
                         std::size_t capacity, std::size_t pieces) const override;
  std::size_t Encode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                     const std::string& escapes, std::string& out,
                     std::size_t* offsets) const override;
  void Write(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
             const std::string& escapes, const ByteSink& write, std::size_t pieces) const override;
  void Offsets(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
               const std::string& escapes, std::vector<std::size_t>& positions) const override;
};

}  // namespace grinmark
