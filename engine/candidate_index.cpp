#include "candidate_index.h"

namespace grinmark {

CCandidateIndex::CCandidateIndex(std::array<CSmileMode::RuleGroup, 256>& groups)
    : m_filters(256, kNone) {
  std::array<std::size_t, 256> rowOf{};
  for (int first = 0; first < 256; ++first) {
    if (groups[first].empty()) continue;
    m_hasGroup[first] = true;
    m_groupBytes.push_back(static_cast<unsigned char>(first));
    m_groups[first] = BuildGroup(groups[first]);
    rowOf[first] = m_filters.size();
    for (int second = 0; second < 256; ++second) m_filters.push_back(BuildFilter(first, second));
  }
  for (int first = 0; first < 256; ++first) m_rows[first] = m_filters.data() + rowOf[first];
}

bool CCandidateIndex::MayMatchSecond(const CSmileRule& rule, unsigned char second) {
  const std::string& pattern = rule.Pattern();
  if (pattern.size() < 2) return true;
  if (pattern[0] == '#' && pattern[1] == 'w') return true;
  if (pattern[1] == '#' && pattern.size() > 2 && pattern[2] == 'w') return true;
  return static_cast<unsigned char>(pattern[1]) == second;
}

std::optional<std::uint16_t> CCandidateIndex::LiteralThird(const CSmileRule& rule) {
  const std::string& p = rule.Pattern();
  if (p.size() < 4 || p.find('\0') != std::string::npos) return std::nullopt;
  if (p.find("#w") < 4) return std::nullopt;  // a wildcard among the first four bytes
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[2]) |
                                    static_cast<unsigned char>(p[3]) << 8);
}

std::uint32_t CCandidateIndex::BuildFilter(int first, int second) const {
  const auto [begin, end] = Candidates(first, second);
  if (begin == end) return kNone;
  const std::optional<std::uint16_t> third = LiteralThird(**begin);
  for (auto rule = begin; rule != end; ++rule) {
    if (!third || LiteralThird(**rule) != third) return kAny;
  }
  return kThird | *third;
}

std::unique_ptr<CCandidateIndex::SGroup> CCandidateIndex::BuildGroup(CSmileMode::RuleGroup& rules) {
  auto group = std::make_unique<SGroup>();
  group->offsets.reserve(257);
  for (int second = 0; second < 256; ++second) {
    group->offsets.push_back(static_cast<std::uint32_t>(group->rules.size()));
    for (CSmileRule& rule : rules) {
      if (MayMatchSecond(rule, static_cast<unsigned char>(second))) group->rules.push_back(&rule);
    }
  }
  group->offsets.push_back(static_cast<std::uint32_t>(group->rules.size()));
  return group;
}

}  // namespace grinmark
