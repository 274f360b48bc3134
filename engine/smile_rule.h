// One smile rule: a pattern (with "#w" wildcards standing for one character)
// and the replacement that the smile pass puts in its place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace grinmark {

// What a rule matched at a position: whether it did, how many bytes of the text
// the match takes, and how many of its wildcards stood for one-byte characters.
struct SRuleMatch {
  bool matched = false;
  std::size_t length = 0;
  int singleByteWildcards = 0;
};

class CSmileRule {
 public:
  CSmileRule() = default;
  virtual ~CSmileRule() = default;

  // Decodes the '#' escapes of both raw texts (code page 932 bytes) and keeps the results.
  void SetRule(std::string_view rawPattern, std::string_view rawReplacement);

  // Whether the pattern matches text from byte pos on, and what it takes. The
  // byte at text.size() counts as the 0 end marker, and a 0 byte inside the
  // text ends a match too. A match is Pattern().size() minus its single-byte
  // wildcards long. Requires pos <= text.size().
  SRuleMatch MatchAt(std::string_view text, std::size_t pos) const {
    SRuleMatch match;
    match.matched = Matches(text, pos, match.singleByteWildcards);
    if (match.matched)
      match.length = m_strPattern.size() - static_cast<std::size_t>(match.singleByteWildcards);
    return match;
  }
  // The same test that adds the single-byte wildcards of a match to
  // singleWildcards. Both are safe to call from several threads at once.
  bool Matches(std::string_view text, std::size_t pos, int& singleWildcards) const {
    if (!m_bLiteral) return MatchWithWildcards(text, pos, singleWildcards);
    // A pattern without wildcards and 0 bytes matches exactly its own bytes.
    const std::size_t length = m_strPattern.size();
    if (length == 0) return true;
    if (pos + length > text.size()) return false;
    const char* at = text.data() + pos;
    const char* pattern = m_strPattern.data();
    for (std::size_t k = 0; k < length; ++k) {
      if (at[k] != pattern[k]) return false;
    }
    return true;
  }

  const std::string& Pattern() const { return m_strPattern; }
  // False for a pattern that matches exactly its own bytes (no "#w", no 0 byte).
  bool HasWildcards() const { return !m_bLiteral; }
  const std::string& Replacement() const { return m_strReplacement; }

  // Decoding of one raw text; a wildcard "#w" is kept only when isPattern.
  static std::string Decode(std::string_view raw, bool isPattern);

 private:
  bool MatchWithWildcards(std::string_view text, std::size_t pos, int& singleWildcards) const;

  std::string m_strReplacement;
  std::string m_strPattern;
  bool m_bLiteral = true;  // no "#w" and no 0 byte in the pattern
};

}  // namespace grinmark
