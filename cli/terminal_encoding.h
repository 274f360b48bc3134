// The character encoding of the terminal (the locale's codeset): messages are
// converted to it on their way out and mask arguments from it on their way in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace grinmark {

class CTerminalEncoding {
 public:
  // The codeset of the current locale; setlocale(LC_ALL, "") must have run.
  static CTerminalEncoding FromLocale();
  // codeset is an iconv name. UTF-8, and plain ASCII (the C locale, which
  // says nothing of the terminal), mean UTF-8: texts pass unchanged.
  explicit CTerminalEncoding(std::string codeset);

  bool IsUtf8() const { return m_bUtf8; }
  // UTF-8 to the terminal's encoding; a character it cannot show is
  // transliterated or becomes '?'.
  std::string FromUtf8(std::string_view utf8) const;
  // The terminal's encoding to UTF-8; nullopt when the bytes do not decode.
  std::optional<std::string> ToUtf8(std::string_view text) const;

 private:
  std::string m_strCodeset;
  bool m_bUtf8;
};

}  // namespace grinmark
