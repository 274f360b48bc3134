/*
 * Converts text between UTF-8 and the locale's codeset with iconv, or copies it unchanged where
 * the codeset counts as UTF-8. A failed conversion to the terminal falls back to the UTF-8 bytes,
 * while one from it gives nullopt for the caller to handle.
 */
#include "cli/terminal_encoding.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace grinmark {
namespace {

std::string Normalized(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c != '-' && c != '_')
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

bool MeansUtf8(std::string_view codeset) {
  const std::string name = Normalized(codeset);
  // Names are compared without case, hyphens and underscores: ANSI_X3.4-1968, glibc's name for the
  // C locale's codeset, arrives as ANSIX3.41968.
  return name.empty() || name == "UTF8" || name == "ANSIX3.41968" || name == "ASCII" ||
         name == "USASCII";
}

// Converts the whole of text with iconv; nullopt when the conversion cannot be
// opened or a byte sequence is invalid or unconvertible.
std::optional<std::string> Convert(std::string_view text, const std::string& from,
                                   const std::string& to) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string result;
  std::string in(text);
  char* pIn = in.data();
  std::size_t inLeft = in.size();
  char buffer[1024];
  bool bOk = true;
  while (inLeft > 0) {
    char* pOut = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &pIn, &inLeft, &pOut, &outLeft);
    result.append(buffer, pOut);
    // E2BIG only says that buffer is full: iconv has moved pIn and inLeft past what it converted,
    // so the next round goes on from there.
    if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) {
      bOk = false;
      break;
    }
  }
  iconv_close(cd);
  if (!bOk) return std::nullopt;
  return result;
}

}  // namespace

CTerminalEncoding CTerminalEncoding::FromLocale() {
  // Needs setlocale to have run, or this is the C locale's codeset.
  return CTerminalEncoding(nl_langinfo(CODESET));
}

CTerminalEncoding::CTerminalEncoding(std::string codeset)
    : m_strCodeset(std::move(codeset)), m_bUtf8(MeansUtf8(m_strCodeset)) {}

std::string CTerminalEncoding::FromUtf8(std::string_view utf8) const {
  if (m_bUtf8) return std::string(utf8);
  // With TRANSLIT, iconv may approximate characters that the codeset lacks instead of failing.
  if (auto converted = Convert(utf8, "UTF-8", m_strCodeset + "//TRANSLIT")) return *converted;
  return std::string(utf8);
}

std::optional<std::string> CTerminalEncoding::ToUtf8(std::string_view text) const {
  if (m_bUtf8) return std::string(text);
  return Convert(text, m_strCodeset, "UTF-8");
}

}  // namespace grinmark
