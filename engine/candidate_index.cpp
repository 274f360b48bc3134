#include "engine/candidate_index.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <new>

#include "base/shift_jis.h"

namespace grinmark {

CCandidateIndex::CCandidateIndex(const CRuleSet::RuleGroups& groups) : m_filters(256, kNone) {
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
  for (int first = 0; first < 256; ++first) m_rows[first] = m_filters.data() + rowOf[first];
}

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

int CCandidateIndex::SecondOf(const CSmileRule& rule) {
  const std::string& pattern = rule.Pattern();
  if (pattern.size() < 2) return kAnySecond;
  if (pattern[0] == '#' && pattern[1] == 'w') return kAnySecond;
  if (pattern[1] == '#' && pattern.size() > 2 && pattern[2] == 'w') return kAnySecond;
  return static_cast<unsigned char>(pattern[1]);
}

std::optional<std::uint16_t> CCandidateIndex::LiteralThird(const CSmileRule& rule) {
  const std::string& p = rule.Pattern();
  if (p.size() < 4 || p.find('\0') != std::string::npos) return std::nullopt;
  if (p.find("#w") < 4) return std::nullopt;  // a wildcard among the first four bytes
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[2]) |
                                    static_cast<unsigned char>(p[3]) << 8);
}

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

std::unique_ptr<CCandidateIndex::SGroup> CCandidateIndex::BuildGroup(
    const CRuleSet::RuleGroup& rules, std::uint32_t* filters) {
  // The rules that name a second byte, sorted by it (group order within a
  // byte), and those that take any second byte.
  std::vector<const CSmileRule*> any;
  std::array<std::size_t, 257> start{};
  for (const CSmileRule& rule : rules) {
    const int second = SecondOf(rule);
    if (second == kAnySecond) continue;
    ++start[second + 1];
  }
  for (int second = 0; second < 256; ++second) start[second + 1] += start[second];
  std::vector<const CSmileRule*> named(start[256]);
  std::array<std::size_t, 256> fill{};
  std::copy_n(start.begin(), 256, fill.begin());
  SThirds anyThirds;
  for (const CSmileRule& rule : rules) {
    const int second = SecondOf(rule);
    if (second == kAnySecond) {
      any.push_back(&rule);
      anyThirds.Add(rule);
    } else {
      named[fill[second]++] = &rule;
    }
  }

  // The filters follow the rules that can match, not the lists that may hold more.
  for (int second = 0; second < 256; ++second) {
    SThirds thirds = anyThirds;
    for (std::size_t k = start[second]; k < start[second + 1]; ++k) thirds.Add(*named[k]);
    filters[second] = Filter(thirds);
  }

  auto group = std::make_unique<SGroup>();
  std::vector<const CSmileRule*>& lists = group->rules;
  std::size_t namedSeconds = 0;
  for (int second = 0; second < 256; ++second) namedSeconds += start[second + 1] > start[second];
  if (any.empty()) {
    lists = std::move(named);
    for (int second = 0; second < 256; ++second)
      group->spans[second] = {start[second], start[second + 1]};
  } else {
    const std::size_t mergedEntries = any.size() * (namedSeconds + 1) + named.size();
    const bool merge = mergedEntries <= ListBudget(rules.size());
    lists.reserve(merge ? mergedEntries : any.size() + rules.size());
    lists = any;
    const std::pair<std::size_t, std::size_t> anySpan{0, any.size()};
    std::pair<std::size_t, std::size_t> whole{lists.size(), lists.size() + rules.size()};
    if (!merge) {
      for (const CSmileRule& rule : rules) lists.push_back(&rule);
    }
    for (int second = 0; second < 256; ++second) {
      if (start[second + 1] == start[second]) {
        group->spans[second] = anySpan;
      } else if (merge) {
        // The rules lie in one array in group order, so their addresses give it.
        const std::size_t begin = lists.size();
        std::merge(any.begin(), any.end(),
                   named.begin() + static_cast<std::ptrdiff_t>(start[second]),
                   named.begin() + static_cast<std::ptrdiff_t>(start[second + 1]),
                   std::back_inserter(lists), std::less<>());
        group->spans[second] = {begin, lists.size()};
      } else {
        group->spans[second] = whole;
      }
    }
  }
  Describe(*group);
  return group;
}

std::pair<std::size_t, std::size_t> CCandidateIndex::ListPatterns(
    SGroup& group, std::pair<std::size_t, std::size_t> list) {
  const std::size_t first = group.patterns.size();
  for (std::size_t k = list.first; k < list.second; ++k) {
    const CSmileRule* rule = group.rules[k];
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
      known = listed.end() - 1;
    }
    group.patternSpans[second] = known->second;
  }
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
