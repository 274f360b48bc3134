// Code page 932 <-> Unicode for the layers above the encodings (a mode's name,
// a rule typed in): whole texts through the tables of CCp932Bulk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/text_codec.h"

namespace grinmark {

// The text is cut into characters as CCp932Bulk cuts it.
class CCp932Codec final : public CTextCodec {
 public:
  static const CCp932Codec& Instance();

  // A UTF-8 byte-order mark, or valid UTF-8 with a byte of 0x80 or more.
  bool IsUtf8(std::string_view bytes) const override;
  // A leading UTF-8 byte-order mark is dropped.
  std::optional<std::string> Utf8ToCp932(std::string_view utf8) const override;
  std::string Cp932ToUtf8(std::string_view cp932) const override;

 private:
  CCp932Codec() = default;
};

}  // namespace grinmark
