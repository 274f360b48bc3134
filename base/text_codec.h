// Conversion between code page 932 and UTF-8 as the smile mode needs it: for
// smile-mode files written in UTF-8 and for the masks kept in the settings
// store. The encoding layer implements it; the engine itself converts nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace grinmark {

class CTextCodec {
 public:
  virtual ~CTextCodec() = default;
  // True when the bytes of a file are to be read as UTF-8.
  virtual bool IsUtf8(std::string_view bytes) const = 0;
  // UTF-8 to code page 932; nullopt when a character has no code page 932 form
  // or the bytes are not valid UTF-8.
  virtual std::optional<std::string> Utf8ToCp932(std::string_view utf8) const = 0;
  // Code page 932 to UTF-8; bytes that do not decode become U+FFFD.
  virtual std::string Cp932ToUtf8(std::string_view cp932) const = 0;
};

}  // namespace grinmark
