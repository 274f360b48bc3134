/*
 * Checks how a mode files its rules by first byte and how its settings go to and from a store. The
 * rule tests look into single groups, where the order of adding shows. The settings tests use an
 * in-memory store, filled beforehand or left empty, and then examine the mode after reading and
 * the store after writing.
 */
#include "engine/smile_mode.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/settings_keys.h"
#include "engine/texts.h"
#include "tests/engine/test_support.h"

namespace grinmark::testing {
namespace {

TEST(SmileModeTest, FreshModeUsesTheStoredDefaults) {
  CSmileMode mode;
  EXPECT_EQ(mode.Frequency(), 80);
  EXPECT_TRUE(mode.ReturnCode());
  EXPECT_FALSE(mode.CPPCut());
  EXPECT_FALSE(mode.HTMLCut());
  EXPECT_EQ(mode.RuleCount(), 0u);
  EXPECT_TRUE(mode.Zenkaku().empty());
  EXPECT_TRUE(mode.Places().empty());
}

TEST(SmileModeTest, BuiltInRulesAreFiledByFirstByte) {
  CSmileMode mode;
  mode.SetDefaultRules();
  EXPECT_EQ(mode.ModeName(), texts::kBuiltInModeName);
  ASSERT_FALSE(RulesUnder(mode, 0x82).empty());
  ASSERT_FALSE(RulesUnder(mode, 0x81).empty());
  EXPECT_EQ(RulesUnder(mode, 0x82).size(), 3u);  // ます。 です。 なので、
  EXPECT_EQ(RulesUnder(mode, 0x81).size(), 8u);  // four on 。 then four on 、
  EXPECT_EQ(mode.RuleCount(), 11u);
  // Both patterns begin with 0x81 and so share one group. Rules within it stay in the order they
  // were added, which is why fixed indexes can be checked here.
  const auto& maru = RulesUnder(mode, 0x81);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(maru[i].Pattern(), kMaru);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(maru[i].Pattern(), kTen);
  EXPECT_EQ(maru[3].Replacement(), "......" + kMaru);
  EXPECT_EQ(RulesUnder(mode, 0x82)[0].Replacement(), kMa + kSe + kN + kMaru);
}

// Two added rules plus the eight built-in ones under 0x81 make 10, and the earlier ones stay in
// front.
TEST(SmileModeTest, SetDefaultRulesAddsBehindExistingRules) {
  CSmileMode mode;
  mode.AddRule(kMaru, "x");
  mode.AddRule(kMaru, "x");  // duplicates are kept
  mode.SetDefaultRules();
  EXPECT_EQ(RulesUnder(mode, 0x81).size(), 10u);
  EXPECT_EQ(RulesUnder(mode, 0x81).front().Replacement(), "x");
}

TEST(SmileModeTest, ClearRulesKeepsNameAndPlaces) {
  CSmileMode mode;
  mode.SetDefaultRules();
  mode.ClearRules();
  EXPECT_EQ(mode.RuleCount(), 0u);
  EXPECT_TRUE(RulesUnder(mode, 0x81).empty());
  EXPECT_EQ(mode.ModeName(), texts::kBuiltInModeName);
}

// The pattern "#x" decodes to nothing, so it has no first byte to be filed by. Group 0 is also the
// one looked up at the zero byte that ends a text, which lets such a rule match there.
TEST(SmileModeTest, EmptyPatternIsFiledUnderTheZeroByte) {
  CSmileMode mode;
  mode.AddRule("#x", "a");
  // This must stop the test on failure, since front() on an empty group is undefined.
  ASSERT_FALSE(RulesUnder(mode, 0).empty());
  EXPECT_EQ(RulesUnder(mode, 0).front().Pattern(), "");
}

// --- Settings store.

class CMapStore final : public CSettingsStore {
 public:
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& defaultValue) override {
    // Strings and numbers are kept in separate maps under "section/key", so a test can preset a
    // value as "Settings/frequency". A missing entry returns the caller's default and is not
    // stored.
    auto found = strings.find(section + "/" + key);
    return found == strings.end() ? defaultValue : found->second;
  }
  int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) override {
    auto found = ints.find(section + "/" + key);
    return found == ints.end() ? defaultValue : found->second;
  }
  void WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value) override {
    strings[section + "/" + key] = value;
    // Both write methods append to this one list, so it shows the order across strings and
    // numbers.
    order.push_back(key);
  }
  void WriteProfileInt(const std::string& section, const std::string& key, int value) override {
    ints[section + "/" + key] = value;
    order.push_back(key);
  }
  std::map<std::string, std::string> strings;
  std::map<std::string, int> ints;
  std::vector<std::string> order;
};

TEST(SmileModeSettingsTest, EmptyStoreGivesDefaultsAndTheBuiltInRules) {
  CMapStore store;
  CSmileMode mode;
  EXPECT_TRUE(mode.ReadSettings(store));
  EXPECT_EQ(mode.ModeFilePath(), "????");
  EXPECT_EQ(mode.Frequency(), 80);
  EXPECT_EQ(mode.Hankaku(), "*");
  EXPECT_EQ(mode.Zenkaku(), "\x81\x9C");
  EXPECT_EQ(mode.RuleCount(), 11u);

  mode.WriteSettings(store);
  EXPECT_EQ(store.order, (std::vector<std::string>{"modeFilePath", "frequency", "HTMLCut", "CPPCut",
                                                   "ReturnCode", "Hankaku", "Zenkaku"}));
  // Indexing a map yields 0 for a missing key, so it is the order check above that proves HTMLCut
  // was written.
  EXPECT_EQ(store.ints["Settings/ReturnCode"], 1);
  EXPECT_EQ(store.ints["Settings/HTMLCut"], 0);
}

// A stored 2 reads as true and is written back as 1. The frequency 250 is not clamped on reading;
// compared with a draw % 100, it acts like 100.
TEST(SmileModeSettingsTest, ValuesAreTakenAsStoredAndBooleansWrittenAsZeroOrOne) {
  CMapStore store;
  store.ints["Settings/HTMLCut"] = 2;
  store.ints["Settings/frequency"] = 250;
  store.strings["Settings/Hankaku"] = "ab";
  CSmileMode mode;
  mode.ReadSettings(store);
  EXPECT_TRUE(mode.HTMLCut());
  EXPECT_EQ(mode.Frequency(), 250);
  EXPECT_EQ(mode.Hankaku(), "ab");
  mode.WriteSettings(store);
  EXPECT_EQ(store.ints["Settings/HTMLCut"], 1);
}

// A path that can't be opened makes ReadSettings return false without falling back to the built-in
// rules, yet the mode keeps the path.
TEST(SmileModeSettingsTest, UnopenableStoredFileLeavesNoRules) {
  CMapStore store;
  store.strings["Settings/modeFilePath"] = "/nonexistent/grinmark.sml";
  CSmileMode mode;
  EXPECT_FALSE(mode.ReadSettings(store));
  EXPECT_EQ(mode.RuleCount(), 0u);
  EXPECT_EQ(mode.ModeFilePath(), "/nonexistent/grinmark.sml");
}

}  // namespace
}  // namespace grinmark::testing
