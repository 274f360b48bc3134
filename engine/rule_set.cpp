/*
 * Fills and empties the 256 rule groups and holds the table of built-in rules. Built-in rules go
 * through AddRule like any other, so they are decoded and filed the same way.
 */
#include "engine/rule_set.h"

#include "engine/texts.h"

namespace grinmark {

namespace {

// Both texts become string views at the AddRule call, which end at the first zero byte, so a rule
// here cannot contain one.
struct SRawRule {
  const char* pattern;
  const char* replacement;
};

// The built-in rule set, code page 932 bytes.
constexpr SRawRule kDefaultRules[] = {
    {"\x82\xDC\x82\xB7\x81"
     "B",
     "\x82\xDC\x82\xB9\x82\xF1\x81"
     "B"},  // ます。 → ません。
    {"\x82\xC5\x82\xB7\x81"
     "B",
     "\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
     "B"},  // です。 → ではありません。
    {"\x81"
     "B",
     "\x82\xCB\x81H"},  // 。 → ね？
    {"\x81"
     "B",
     "\x81i\x8F\xCE\x81j\x81"
     "B"},  // 。 → （笑）。
    {"\x81"
     "B",
     "\x81"
     "A\x82\xE2\x82\xC1\x82\xD9\x81[\x81"
     "B"},  // 。 → 、やっほー。
    {"\x81"
     "B",
     "......\x81"
     "B"},  // 。 → ......。
    {"\x81"
     "A",
     "\x81i\x97\xDC\x81j\x81"
     "A"},  // 、 → （涙）、
    {"\x81"
     "A",
     "\x82\xBE\x82\xCB\x81"
     "A"},  // 、 → だね、
    {"\x81"
     "A",
     "\x81"
     "A\x82\xC8\x82\xF1\x82\xC6"},  // 、 → 、なんと
    {"\x81"
     "A",
     "(^_^;)\x81"
     "A"},  // 、 → (^_^;)、
    {"\x82\xC8\x82\xCC\x82\xC5\x81"
     "A",
     "\x82\xC6\x82\xA2\x82\xA4\x82\xCC\x82\xCD\x89R\x82\xC8\x82\xCC\x82\xC5\x81"
     "A"},  // なので、 → というのは嘘なので、
};

}  // namespace

void CRuleSet::AddRule(std::string_view rawPattern, std::string_view rawReplacement) {
  CSmileRule rule;
  rule.SetRule(rawPattern, rawReplacement);
  // Taken before the rule is moved away. The cast keeps bytes from 0x80 up usable as an index:
  // 0x82 selects group 130, where a signed char would give -126.
  const unsigned char key =
      rule.Pattern().empty() ? 0 : static_cast<unsigned char>(rule.Pattern().front());
  m_groups[key].push_back(std::move(rule));
}

void CRuleSet::ClearRules() {
  // Swapping with a temporary releases the group's buffer; clear() would keep its capacity.
  for (RuleGroup& group : m_groups) RuleGroup().swap(group);
}

// Nothing is cleared first, so a second call on an empty set's defaults leaves 22 rules. The file
// path stays as it was.
void CRuleSet::SetDefaultRules() {
  m_strModeName = texts::kBuiltInModeName;
  for (const SRawRule& rule : kDefaultRules) AddRule(rule.pattern, rule.replacement);
}

std::size_t CRuleSet::RuleCount() const {
  std::size_t count = 0;
  for (const RuleGroup& group : m_groups) count += group.size();
  return count;
}

// Each rule adds two views, pattern first, behind what texts already holds.
void CRuleSet::AppendRuleTexts(std::vector<std::string_view>& texts) const {
  for (const RuleGroup& group : m_groups) {
    for (const CSmileRule& rule : group) {
      texts.push_back(rule.Pattern());
      texts.push_back(rule.Replacement());
    }
  }
}

}  // namespace grinmark
