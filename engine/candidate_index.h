// The rules of a rule set that may match where the text holds given bytes,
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

#include "engine/rule_set.h"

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
//
// Memory grows with the rules, not with the rules times the 256 second bytes:
// a group keeps one list of the rules that match after any second byte, shared
// by every second byte that no other rule names; each second byte that rules
// name gets those rules merged with that list while all lists stay within
// ListBudget, else the whole group (a superset in group order, so the draws
// are still the same).
class CCandidateIndex {
 public:
  using Span = std::pair<const CSmileRule* const*, const CSmileRule* const*>;

  // Every first byte without rules shares one row of kNone, so that the
  // filter stays small enough for the first-level cache. The index points
  // into groups: they must outlive it and keep their rules unchanged.
  explicit CCandidateIndex(const CRuleSet::RuleGroups& groups);

  // False when no rule can match where the text holds first, second, then the
  // two bytes of third (third byte in the low half; 0 past the text's end).
  bool MayMatch(unsigned char first, unsigned char second, unsigned third) const {
    const std::uint32_t filter = m_rows[first][second];
    return (filter == kAny) | (filter == (third | kThird));
  }

  // False when no rule can match where the text holds first, then second.
  bool MayStart(unsigned char first, unsigned char second) const {
    return m_rows[first][second] != kNone;
  }

  // The bytes that rules are filed under, ascending.
  const std::vector<unsigned char>& GroupBytes() const { return m_groupBytes; }

  // The candidates that match at pos of text, as bits in group order; kUnresolved
  // when there are more than kMaxMatchSet candidates. c and next are the bytes
  // at pos and after it (0 past the text's end). Safe to call from several threads.
  static constexpr std::uint32_t kUnresolved = ~std::uint32_t(0);
  static constexpr std::size_t kMaxMatchSet = 31;  // as bits; all 32 bits set is kUnresolved
  std::uint32_t Matches(std::string_view text, std::size_t pos, unsigned char c,
                        unsigned char next) const {
    if (!m_hasGroup[c]) return 0;
    const SGroup& group = *m_groups[c];
    const auto [begin, end] = group.spans[next];
    if (end - begin > kMaxMatchSet) return kUnresolved;
    // Each pattern is tried once, however many candidates have it.
    std::uint32_t matches = 0;
    const auto [first, last] = group.patternSpans[next];
    for (std::size_t k = first; k < last; ++k) {
      const SPattern& pattern = group.patterns[k];
      int singleWildcards = 0;
      const bool fits = pos + pattern.rule->Pattern().size() / 2 <= text.size();
      if (fits && pattern.rule->Matches(text, pos, singleWildcards)) matches |= pattern.bits;
    }
    return matches;
  }

  // What the walk needs of a candidate once it is chosen, kept beside it so
  // that the rule itself is read only for a pattern with wildcards.
  struct SFacts {
    bool literal;             // no wildcards: the match is the pattern's bytes
    std::size_t length;       // of the pattern
    std::size_t replacement;  // length of the replacement
    std::size_t steps;        // bytes that the pattern's characters span, stepped
                              // as the text's (one more when it ends in a lead byte)
    std::size_t chars;        // those characters
  };

  // The facts of Candidates(first, second), in the same order. Requires a
  // group under first.
  const SFacts* Facts(int first, int second) const {
    const SGroup& group = *m_groups[first];
    return group.facts.data() + group.spans[second].first;
  }

  // Requires a group under first.
  Span Candidates(int first, int second) const {
    const SGroup& group = *m_groups[first];
    const CSmileRule* const* base = group.rules.data();
    const auto [begin, end] = group.spans[second];
    return {base + begin, base + end};
  }

  // A number for every rule of the groups, so that a replacement can name its
  // rule in four bytes. Requires rule to be one of the rules under first.
  std::uint32_t Slot(unsigned char first, const CSmileRule* rule) const {
    return m_slotBase[first] + static_cast<std::uint32_t>(rule - m_groupRules[first]);
  }
  const CSmileRule& Rule(std::uint32_t slot) const { return *m_slotRules[slot]; }
  std::size_t SlotCount() const { return m_slotRules.size(); }

  // The lists of a group of size rules hold at most this many entries.
  static constexpr std::size_t ListBudget(std::size_t size) { return 4 * size + 1024; }

 private:
  // A filter is kNone, kAny, or kThird with the bytes 2 and 3 that every
  // candidate needs in its low half.
  static constexpr std::uint32_t kNone = 0;
  static constexpr std::uint32_t kAny = 1;
  static constexpr std::uint32_t kThird = 0x10000;
  // A pattern and the candidates of a list that have it (equal patterns
  // match at the same places).
  struct SPattern {
    const CSmileRule* rule;
    std::uint32_t bits;
  };
  struct SGroup {
    std::vector<const CSmileRule*> rules;  // the candidate lists, one after the other
    // The different patterns of each list of at most kMaxMatchSet candidates, with the
    // candidates that have them as bits, by second byte.
    std::vector<SPattern> patterns;
    std::array<std::pair<std::size_t, std::size_t>, 256> patternSpans{};
    std::vector<SFacts> facts;                                     // by entry of rules
    std::array<std::pair<std::size_t, std::size_t>, 256> spans{};  // by second byte, into rules
  };
  // What the candidates of a set have in common for the filter.
  struct SThirds {
    bool empty = true;
    bool mixed = false;  // bytes 2 and 3 not literal, or not the same for all
    std::uint16_t third = 0;
    void Add(const CSmileRule& rule);
  };
  // The rules of a group by second byte: those that name one, sorted by it
  // (group order within a byte), and those that take any.
  struct SBySecond {
    std::vector<const CSmileRule*> any;
    SThirds anyThirds;  // of the rules in any
    std::vector<const CSmileRule*> named;
    std::array<std::size_t, 257> start{};  // by second byte, into named
    bool Names(int second) const { return start[second + 1] > start[second]; }
  };
  static constexpr int kAnySecond = -1;

  // The second byte that the rule needs after its first byte; kAnySecond when
  // a wildcard takes the first or the second character, or the pattern is shorter.
  static int SecondOf(const CSmileRule& rule);

  // The bytes 2 and 3 of a pattern when they are literal and not 0.
  static std::optional<std::uint16_t> LiteralThird(const CSmileRule& rule);

  static std::uint32_t Filter(const SThirds& candidates);

  // Appends the different patterns of a list of group (at most kMaxMatchSet entries)
  // to its patterns; returns where they lie there.
  static std::pair<std::size_t, std::size_t> ListPatterns(SGroup& group,
                                                          std::pair<std::size_t, std::size_t> list);

  // Lists the different patterns of every list of group and the facts of its entries.
  static void Describe(SGroup& group);

  // Gives the rules under first their slots.
  void NumberRules(int first, const CRuleSet::RuleGroup& rules);

  static SBySecond SortBySecond(const CRuleSet::RuleGroup& rules);
  // Writes the row of filters of the group, by second byte.
  static void WriteFilters(const SBySecond& sorted, std::uint32_t* filters);
  // The lists of a group without rules for any second byte: the named rules.
  static void TakeNamedLists(SBySecond& sorted, SGroup& group);
  // Gives each named second byte the any list merged with its own rules
  // (entries in all), and the others the any list.
  static void MergeLists(const SBySecond& sorted, std::size_t entries, SGroup& group);
  // Gives each named second byte the whole group, and the others the any list.
  static void ShareWholeGroup(const SBySecond& sorted, const CRuleSet::RuleGroup& rules,
                              SGroup& group);
  // Builds the group's lists and its row of filters.
  static std::unique_ptr<SGroup> BuildGroup(const CRuleSet::RuleGroup& rules,
                                            std::uint32_t* filters);

  std::array<std::unique_ptr<SGroup>, 256> m_groups;
  std::array<bool, 256> m_hasGroup{};
  std::vector<unsigned char> m_groupBytes;
  std::vector<std::uint32_t> m_filters;               // rows of 256, the first one all kNone
  std::array<const std::uint32_t*, 256> m_rows{};     // by first byte, into m_filters
  std::array<const CSmileRule*, 256> m_groupRules{};  // by first byte, the group's first rule
  std::array<std::uint32_t, 256> m_slotBase{};        // by first byte, its first rule's slot
  std::vector<const CSmileRule*> m_slotRules;         // by slot
};

}  // namespace grinmark
