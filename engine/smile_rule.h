// One smile rule: a pattern (with "#w" wildcards standing for one character)
// and the replacement that the smile pass puts in its place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace grinmark {

class CSmileRule {
 public:
  CSmileRule() = default;
  virtual ~CSmileRule() = default;

  // Decodes the '#' escapes of both raw texts (code page 932 bytes) and keeps the results.
  void SetRule(std::string_view rawPattern, std::string_view rawReplacement);

  // True when the pattern matches text from byte pos on. The byte at text.size()
  // counts as the 0 end marker, and a 0 byte inside the text ends a match too.
  // Sets the single-byte wildcard count; a match is Pattern().size() -
  // SingleByteWildcards() bytes long. Requires pos <= text.size().
  bool MatchAt(std::string_view text, std::size_t pos) {
    m_nSingleWildcards = 0;
    return Matches(text, pos, m_nSingleWildcards);
  }
  // The same test without changing the rule: adds the single-byte wildcards
  // of a match to singleWildcards. Safe to call from several threads at once.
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
  int SingleByteWildcards() const { return m_nSingleWildcards; }
  std::size_t MatchedLength() const { return m_strPattern.size() - m_nSingleWildcards; }

  // Decoding of one raw text; a wildcard "#w" is kept only when isPattern.
  static std::string Decode(std::string_view raw, bool isPattern);

 private:
  bool MatchWithWildcards(std::string_view text, std::size_t pos, int& singleWildcards) const;

  std::string m_strReplacement;
  std::string m_strPattern;
  int m_nSingleWildcards = 0;
  bool m_bLiteral = true;  // no "#w" and no 0 byte in the pattern
};

}  // namespace grinmark
