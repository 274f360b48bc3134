// The rules of a smile mode that may match where the text holds given bytes,
// and a filter on the first four bytes of a position for the smile pass.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "smile_mode.h"

namespace grinmark {

// Bytes 2 and 3 of a position, byte 2 in the low half. Requires 4 readable bytes.
inline unsigned ThirdAt(const char* at) {
  return static_cast<unsigned char>(at[2]) |
         static_cast<unsigned>(static_cast<unsigned char>(at[3])) << 8;
}

// The rules of each group that can match at a position, by the byte after the
// group's first byte: a rule whose pattern has a literal second byte can match
// only where the text has that byte. Candidates keep their group order, and a
// rule left out could not have matched, so the draws are those of a walk
// through the whole group. A filter by the first four bytes lets the walk skip
// most positions without looking at the rules at all.
class CCandidateIndex {
 public:
  using Span = std::pair<CSmileRule* const*, CSmileRule* const*>;

  // Every first byte without rules shares one row of kNone, so that the
  // filter stays small enough for the first-level cache.
  explicit CCandidateIndex(std::array<CSmileMode::RuleGroup, 256>& groups);

  // False when no rule can match where the text holds first, second, then the
  // two bytes of third (third byte in the low half; 0 past the text's end).
  bool MayMatch(unsigned char first, unsigned char second, unsigned third) const {
    const std::uint32_t filter = m_rows[first][second];
    return (filter == kAny) | (filter == (third | kThird));
  }

  // The bytes that rules are filed under, ascending.
  const std::vector<unsigned char>& GroupBytes() const { return m_groupBytes; }

  // The candidates that match at pos of text, as bits in group order; kUnresolved
  // when there are more candidates than bits. c and next are the bytes at pos
  // and after it (0 past the text's end). Safe to call from several threads.
  static constexpr std::uint32_t kUnresolved = ~std::uint32_t(0);
  std::uint32_t Matches(std::string_view text, std::size_t pos, unsigned char c,
                        unsigned char next) const {
    if (!m_hasGroup[c]) return 0;
    const auto [begin, end] = Candidates(c, next);
    if (end - begin > 31) return kUnresolved;
    std::uint32_t matches = 0;
    for (auto rule = begin; rule != end; ++rule) {
      int singleWildcards = 0;
      const bool fits = pos + (*rule)->Pattern().size() / 2 <= text.size();
      if (fits && (*rule)->Matches(text, pos, singleWildcards))
        matches |= std::uint32_t(1) << (rule - begin);
    }
    return matches;
  }

  // Requires a group under first.
  Span Candidates(int first, int second) const {
    const SGroup& group = *m_groups[first];
    CSmileRule* const* base = group.rules.data();
    return {base + group.offsets[second], base + group.offsets[second + 1]};
  }

 private:
  // A filter is kNone, kAny, or kThird with the bytes 2 and 3 that every
  // candidate needs in its low half.
  static constexpr std::uint32_t kNone = 0;
  static constexpr std::uint32_t kAny = 1;
  static constexpr std::uint32_t kThird = 0x10000;
  struct SGroup {
    std::vector<std::uint32_t> offsets;  // 257 entries into rules
    std::vector<CSmileRule*> rules;
  };

  // True when the rule may match with text byte second after its first byte:
  // always when a wildcard takes the first or the second character.
  static bool MayMatchSecond(const CSmileRule& rule, unsigned char second);

  // The bytes 2 and 3 of a pattern when they are literal and not 0.
  static std::optional<std::uint16_t> LiteralThird(const CSmileRule& rule);

  std::uint32_t BuildFilter(int first, int second) const;

  static std::unique_ptr<SGroup> BuildGroup(CSmileMode::RuleGroup& rules);

  std::array<std::unique_ptr<SGroup>, 256> m_groups;
  std::array<bool, 256> m_hasGroup{};
  std::vector<unsigned char> m_groupBytes;
  std::vector<std::uint32_t> m_filters;            // rows of 256, the first one all kNone
  std::array<const std::uint32_t*, 256> m_rows{};  // by first byte, into m_filters
};

}  // namespace grinmark
