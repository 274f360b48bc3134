// The rules that a smile pass applies, filed by the first byte of each pattern,
// with the name and file path of the smile mode they came from.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/smile_rule.h"

namespace grinmark {

class CRuleSet {
 public:
  using RuleGroup = std::vector<CSmileRule>;
  using RuleGroups = std::array<RuleGroup, 256>;

  // Decodes both raw texts and files the rule under the first byte of its
  // decoded pattern (the 0 byte for an empty pattern), behind the rules there.
  void AddRule(std::string_view rawPattern, std::string_view rawReplacement);
  // Removes every rule and frees their memory; the name and path stay.
  void ClearRules();
  // Names the set "変わらぬ笑顔" and adds the eleven built-in rules behind
  // whatever rules it holds.
  void SetDefaultRules();

  // The rules filed under each byte, in the order added (none: an empty group).
  const RuleGroups& Groups() const { return m_groups; }
  std::size_t RuleCount() const;
  // Appends every rule's pattern and replacement, group by group. The views
  // are valid until the rules change.
  void AppendRuleTexts(std::vector<std::string_view>& texts) const;

  const std::string& ModeName() const { return m_strModeName; }
  void SetModeName(std::string_view name) { m_strModeName.assign(name); }
  // "????" means the built-in rule set; a native file path otherwise.
  const std::string& ModeFilePath() const { return m_strModeFilePath; }
  void SetModeFilePath(std::string_view path) { m_strModeFilePath.assign(path); }

 private:
  RuleGroups m_groups;
  std::string m_strModeName;
  std::string m_strModeFilePath;
};

}  // namespace grinmark
