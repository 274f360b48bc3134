// Code page 932 <-> Unicode through flat tables built once, at first use, from
// the ICU converter with its fall-backs off (round-trip mappings only).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "../engine/text_codec.h"

namespace grinmark {

class CCp932Codec final : public CTextCodec {
 public:
  static const CCp932Codec& Instance();

  bool IsUtf8(std::string_view bytes) const override;
  std::optional<std::string> Utf8ToCp932(std::string_view utf8) const override;
  std::string Cp932ToUtf8(std::string_view cp932) const override;

  // One character. Decode: the code point of a single byte (code < 0x100) or a
  // double-byte code (lead << 8 | trail); nullopt when it does not decode.
  std::optional<char32_t> DecodeCode(unsigned code) const;
  // Encode: the code page 932 code of a code point (1 or 2 bytes as above);
  // nullopt when there is no round-trip mapping.
  std::optional<unsigned> EncodeCodePoint(char32_t cp) const;

 private:
  CCp932Codec();
  struct Tables;
  const Tables* m_pTables;
};

}  // namespace grinmark
