/*
 * Turns a rule's raw texts into the bytes to match and to insert, and does the slower matching
 * that wildcards need. SetRule decodes both texts and then derives from the decoded pattern
 * whether the header's plain byte comparison suffices; other patterns go through
 * MatchWithWildcards.
 */
#include "engine/smile_rule.h"

#include "base/shift_jis.h"

namespace grinmark {

namespace {

// Position of the first '#' in raw from pos on, stepping over double-byte
// characters; npos when there is none.
std::size_t FindEscape(std::string_view raw, std::size_t pos) {
  while (pos < raw.size()) {
    if (raw[pos] == '#') return pos;
    pos += StepAt(raw, pos);
  }
  return std::string_view::npos;
}

}  // namespace

std::string CSmileRule::Decode(std::string_view raw, bool isPattern) {
  std::string out;
  out.reserve(raw.size());
  std::size_t restStart = 0;
  while (true) {
    const std::size_t hash = FindEscape(raw, restStart);
    if (hash == std::string_view::npos) {
      out.append(raw.substr(std::min(restStart, raw.size())));
      return out;
    }
    out.append(raw.substr(restStart, hash - restStart));
    const char next = hash + 1 < raw.size() ? raw[hash + 1] : '\0';
    // A wildcard is kept only after at least one plain byte since the last escape, so "a#w#w"
    // decodes to "a#w" and a leading "#w" vanishes.
    const bool atRestStart = hash == restStart;
    if (next == '#') {
      out += '#';
    } else if (next == 'n') {
      out += "\r\n";
    } else if (next == 'w' && isPattern && !atRestStart) {
      out += "#w";
    }
    // Any other byte (also a lead byte or the end) is dropped with the '#'.
    restStart = hash + 2;
    if (restStart >= raw.size()) return out;
  }
}

void CSmileRule::SetRule(std::string_view rawPattern, std::string_view rawReplacement) {
  m_strPattern = Decode(rawPattern, true);
  m_strReplacement = Decode(rawReplacement, false);
  // A pattern holding a 0 byte must take the slower path, where it never matches because a 0 in
  // the text ends the attempt first.
  m_bLiteral =
      m_strPattern.find("#w") == std::string::npos && m_strPattern.find('\0') == std::string::npos;
}

bool CSmileRule::MatchWithWildcards(std::string_view text, std::size_t pos,
                                    int& singleWildcards) const {
  const std::size_t patternLength = m_strPattern.size();
  const char* pattern = m_strPattern.data();  // pattern[patternLength] is 0
  auto byteAt = [&](std::size_t k) -> unsigned char {
    return k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
  };
  std::size_t k = pos;
  for (std::size_t j = 0; j < patternLength;) {
    const unsigned char c = byteAt(k);
    if (c == 0) return false;
    if (pattern[j] == '#' && pattern[j + 1] == 'w') {
      if (c == '\r' || c == '\n') return false;
      if (IsLeadByte(c)) {
        // A lead byte with nothing after it is no whole character, so the wildcard refuses it.
        if (byteAt(k + 1) == 0) return false;
        k += 2;
      } else {
        k += 1;
        // "#w" takes two pattern bytes but here one text byte; the count lets MatchAt correct the
        // length: "a#wb" on "axb" gives 4 - 1 = 3.
        ++singleWildcards;
      }
      j += 2;
    } else {
      if (static_cast<unsigned char>(pattern[j]) != c) return false;
      ++j;
      ++k;
    }
  }
  return true;
}

}  // namespace grinmark
