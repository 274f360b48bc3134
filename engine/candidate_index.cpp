/*
 * Turns rules grouped by first byte into lookup tables: for each second byte, the rules that may
 * match, in group order, and one filter word summing up their third and fourth bytes. The
 * constructor handles one group at a time: BuildGroup sorts its rules by second byte, writes the
 * filters, lays out the lists in one of three ways and describes them, then NumberRules gives the
 * rules their slots. The tables point into the caller's groups, so those must stay in place and
 * unchanged as long as the index is used.
 */
#include "engine/candidate_index.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <new>

#include "base/shift_jis.h"

namespace grinmark {

CCandidateIndex::CCandidateIndex(const CRuleSet::RuleGroups& groups) : m_filters(256, kNone) {
  // Rows are kept as offsets while m_filters grows, since each resize may move it. Offset 0 is the
  // row filled with kNone, which every first byte without rules shares.
  std::array<std::size_t, 256> rowOf{};
  for (int first = 0; first < 256; ++first) {
    if (groups[first].empty()) continue;
    m_hasGroup[first] = true;
    m_groupBytes.push_back(static_cast<unsigned char>(first));
    rowOf[first] = m_filters.size();
    m_filters.resize(m_filters.size() + 256);
    m_groups[first] = BuildGroup(groups[first], m_filters.data() + rowOf[first]);
    NumberRules(first, groups[first]);
  }
  // Pointers are taken only now that the last resize is done.
  for (int first = 0; first < 256; ++first) m_rows[first] = m_filters.data() + rowOf[first];
}

// Slots run on from group to group: after a group of 3 rules the next has base 3, so its rule at
// index 1 has slot 4.
void CCandidateIndex::NumberRules(int first, const CRuleSet::RuleGroup& rules) {
  // A replacement keeps its slot and the length it matched (at most its
  // pattern's) in 32 bits each; rules beyond that cannot be held.
  constexpr std::size_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (m_slotRules.size() + rules.size() > kMax) throw std::bad_alloc();
  m_groupRules[first] = rules.data();
  m_slotBase[first] = static_cast<std::uint32_t>(m_slotRules.size());
  for (const CSmileRule& rule : rules) {
    if (rule.Pattern().size() > kMax) throw std::bad_alloc();
    m_slotRules.push_back(&rule);
  }
}

// The byte a text must have second for the rule to match, or kAnySecond when the pattern is too
// short to name one or "#w" covers that place. A '#' not followed by 'w' is an ordinary byte:
// "a#b" gives '#'.
int CCandidateIndex::SecondOf(const CSmileRule& rule) {
  const std::string& pattern = rule.Pattern();
  if (pattern.size() < 2) return kAnySecond;
  if (pattern[0] == '#' && pattern[1] == 'w') return kAnySecond;
  if (pattern[1] == '#' && pattern.size() > 2 && pattern[2] == 'w') return kAnySecond;
  return static_cast<unsigned char>(pattern[1]);
}

// The third and fourth bytes, the third in the low half: "abcd" gives 0x6463. "#w" starting at the
// fourth byte also rules the value out, as in "abc#w".
std::optional<std::uint16_t> CCandidateIndex::LiteralThird(const CSmileRule& rule) {
  const std::string& p = rule.Pattern();
  if (p.size() < 4 || p.find('\0') != std::string::npos) return std::nullopt;
  if (p.find("#w") < 4) return std::nullopt;  // a wildcard among the first four bytes
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[2]) |
                                    static_cast<unsigned char>(p[3]) << 8);
}

// Once mixed, it stays mixed: one rule without a literal value, or two that differ, leave nothing
// to test for. empty is cleared last because the first rule's value is stored, not compared.
void CCandidateIndex::SThirds::Add(const CSmileRule& rule) {
  const std::optional<std::uint16_t> literal = LiteralThird(rule);
  if (!literal) {
    mixed = true;
  } else if (empty) {
    third = *literal;
  } else if (third != *literal) {
    mixed = true;
  }
  empty = false;
}

std::uint32_t CCandidateIndex::Filter(const SThirds& candidates) {
  if (candidates.empty) return kNone;
  if (candidates.mixed) return kAny;
  return kThird | candidates.third;
}

// A counting sort that keeps group order within each second byte. Counts go one place up so that
// the sums become starts: seconds b, a, b give start[a] = 0, start[b] = 1 and start[c] = 3.
CCandidateIndex::SBySecond CCandidateIndex::SortBySecond(const CRuleSet::RuleGroup& rules) {
  SBySecond sorted;
  for (const CSmileRule& rule : rules) {
    const int second = SecondOf(rule);
    if (second == kAnySecond) continue;
    ++sorted.start[second + 1];
  }
  for (int second = 0; second < 256; ++second) sorted.start[second + 1] += sorted.start[second];
  sorted.named.resize(sorted.start[256]);
  // The write positions advance in a copy, as start must keep the bounds of each list.
  std::array<std::size_t, 256> fill{};
  std::copy_n(sorted.start.begin(), 256, fill.begin());
  for (const CSmileRule& rule : rules) {
    const int second = SecondOf(rule);
    if (second == kAnySecond) {
      sorted.any.push_back(&rule);
      sorted.anyThirds.Add(rule);
    } else {
      sorted.named[fill[second]++] = &rule;
    }
  }
  return sorted;
}

void CCandidateIndex::WriteFilters(const SBySecond& sorted, std::uint32_t* filters) {
  // The filters follow the rules that can match, not the lists that may hold more.
  for (int second = 0; second < 256; ++second) {
    // Rules that take any second byte are candidates for every one, so each filter begins with
    // theirs.
    SThirds thirds = sorted.anyThirds;
    for (std::size_t k = sorted.start[second]; k < sorted.start[second + 1]; ++k)
      thirds.Add(*sorted.named[k]);
    filters[second] = Filter(thirds);
  }
}

void CCandidateIndex::TakeNamedLists(SBySecond& sorted, SGroup& group) {
  group.rules = std::move(sorted.named);
  for (int second = 0; second < 256; ++second)
    group.spans[second] = {sorted.start[second], sorted.start[second + 1]};
}

// The any list goes first, for the second bytes no rule names; each named one gets its own merged
// copy after it. With any rules 0 and 3 and named rule 1, that copy is 0, 1, 3.
void CCandidateIndex::MergeLists(const SBySecond& sorted, std::size_t entries, SGroup& group) {
  std::vector<const CSmileRule*>& lists = group.rules;
  lists.reserve(entries);
  lists = sorted.any;
  const std::pair<std::size_t, std::size_t> anySpan{0, sorted.any.size()};
  for (int second = 0; second < 256; ++second) {
    if (!sorted.Names(second)) {
      group.spans[second] = anySpan;
      continue;
    }
    // The rules lie in one array in group order, so their addresses give it.
    const std::size_t begin = lists.size();
    std::merge(sorted.any.begin(), sorted.any.end(),
               sorted.named.begin() + static_cast<std::ptrdiff_t>(sorted.start[second]),
               sorted.named.begin() + static_cast<std::ptrdiff_t>(sorted.start[second + 1]),
               std::back_inserter(lists), std::less<>());
    group.spans[second] = {begin, lists.size()};
  }
}

// Every named second byte shares one list of the whole group, which also holds rules naming other
// second bytes; a rule's presence there does not mean its second byte fits.
void CCandidateIndex::ShareWholeGroup(const SBySecond& sorted, const CRuleSet::RuleGroup& rules,
                                      SGroup& group) {
  std::vector<const CSmileRule*>& lists = group.rules;
  lists.reserve(sorted.any.size() + rules.size());
  lists = sorted.any;
  for (const CSmileRule& rule : rules) lists.push_back(&rule);
  const std::pair<std::size_t, std::size_t> anySpan{0, sorted.any.size()};
  const std::pair<std::size_t, std::size_t> whole{sorted.any.size(), lists.size()};
  for (int second = 0; second < 256; ++second)
    group.spans[second] = sorted.Names(second) ? whole : anySpan;
}

std::unique_ptr<CCandidateIndex::SGroup> CCandidateIndex::BuildGroup(
    const CRuleSet::RuleGroup& rules, std::uint32_t* filters) {
  SBySecond sorted = SortBySecond(rules);
  // Must come before TakeNamedLists, which moves the named rules out of sorted.
  WriteFilters(sorted, filters);
  auto group = std::make_unique<SGroup>();
  if (sorted.any.empty()) {
    TakeNamedLists(sorted, *group);
  } else {
    // Every named second byte gets the any list merged with its own rules,
    // unless that takes more than the budget.
    std::size_t namedSeconds = 0;
    for (int second = 0; second < 256; ++second) namedSeconds += sorted.Names(second);
    // For example, 10 any rules and 60 rules naming 50 second bytes take 10 * 51 + 60 = 570
    // entries merged, against 10 + 70 = 80 with the whole group shared.
    const std::size_t merged = sorted.any.size() * (namedSeconds + 1) + sorted.named.size();
    if (merged <= ListBudget(rules.size())) {
      MergeLists(sorted, merged, *group);
    } else {
      ShareWholeGroup(sorted, rules, *group);
    }
  }
  Describe(*group);
  return group;
}

// Lists each distinct pattern of one list once, with a bit for every place in the list that has
// it: "ab", "ac", "ab" give "ab" bits 0 and 2, "ac" bit 1. The entry keeps the earliest rule. The
// list must have at most 32 rules to fit the bits.
std::pair<std::size_t, std::size_t> CCandidateIndex::ListPatterns(
    SGroup& group, std::pair<std::size_t, std::size_t> list) {
  const std::size_t first = group.patterns.size();
  for (std::size_t k = list.first; k < list.second; ++k) {
    const CSmileRule* rule = group.rules[k];
    // Found anew each round, since push_back may move the vector. Starting at first keeps other
    // lists' entries, whose bits count from another start, out of the search.
    const auto begin = group.patterns.begin() + static_cast<std::ptrdiff_t>(first);
    const auto same = std::find_if(begin, group.patterns.end(), [&](const SPattern& pattern) {
      return pattern.rule->Pattern() == rule->Pattern();
    });
    const std::uint32_t bit = std::uint32_t(1) << (k - list.first);
    if (same == group.patterns.end()) {
      group.patterns.push_back({rule, bit});
    } else {
      same->bits |= bit;
    }
  }
  return {first, group.patterns.size()};
}

void CCandidateIndex::Describe(SGroup& group) {
  // Second bytes share lists: each list's patterns are listed once.
  using Span = std::pair<std::size_t, std::size_t>;
  std::vector<std::pair<Span, Span>> listed;  // list, its patterns
  for (int second = 0; second < 256; ++second) {
    const Span span = group.spans[second];
    if (span.first == span.second || span.second - span.first > kMaxMatchSet) continue;
    auto known = std::find_if(listed.begin(), listed.end(), [&](const std::pair<Span, Span>& list) {
      return list.first == span;
    });
    if (known == listed.end()) {
      listed.push_back({span, ListPatterns(group, span)});
      // push_back may have invalidated known.
      known = listed.end() - 1;
    }
    group.patternSpans[second] = known->second;
  }
  // Entry k describes group.rules[k], so a rule that stands in several lists is described once for
  // each.
  group.facts.reserve(group.rules.size());
  for (const CSmileRule* rule : group.rules) {
    const std::string& pattern = rule->Pattern();
    SFacts facts{!rule->HasWildcards(), pattern.size(), rule->Replacement().size(), 0, 0};
    while (facts.steps < pattern.size()) {
      facts.steps += CharLength(static_cast<unsigned char>(pattern[facts.steps]));
      ++facts.chars;
    }
    group.facts.push_back(facts);
  }
}

}  // namespace grinmark
