#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/mode_file_loader.h"
#include "engine/smile_mode.h"
#include "engine/texts.h"
#include "tests/engine/test_support.h"
#include "tests/param_names.h"

namespace grinmark::testing {
namespace {

// The rules of a mode as (pattern, replacement) pairs, group by group in byte order.
std::vector<std::pair<std::string, std::string>> RulesOf(const CSmileMode& mode) {
  // Within a group the rules keep their filing order, but across groups the first byte decides, so
  // the result need not follow the order of the lines.
  std::vector<std::pair<std::string, std::string>> rules;
  for (const CSmileMode::RuleGroup& group : mode.Rules().Groups()) {
    for (const CSmileRule& rule : group) rules.emplace_back(rule.Pattern(), rule.Replacement());
  }
  return rules;
}

using Rules = std::vector<std::pair<std::string, std::string>>;

// One line for ParseLine, whether it is accepted, and the rules that the mode must hold
// afterwards; a refused line must leave none.
struct SLineCase {
  std::string line;
  bool accepted;
  Rules rules;
};

// GoogleTest finds this by its name and uses it to describe the parameter in its output.
void PrintTo(const SLineCase& c, std::ostream* os) {
  *os << Quoted(c.line) << (c.accepted ? " accepted, rules " : " refused, rules ")
      << Quoted(c.rules);
}

class ParseLineTest : public ::testing::TestWithParam<SLineCase> {};

TEST_P(ParseLineTest, ParsesOneLine) {
  // A fresh mode for each line, so the rules found come from that line alone.
  CSmileMode mode;
  CModeFileLoader loader(mode.Rules(), mode.MessageSink(), nullptr);
  ASSERT_FALSE(loader.Load("/nonexistent/file.sml"));  // leaves no rules
  EXPECT_EQ(loader.ParseLine(GetParam().line), GetParam().accepted);
  EXPECT_EQ(RulesOf(mode), GetParam().rules);
}

// The text after the first field stays whole: "r a b c" gives "b c". The a command puts its second
// field behind the first, and b puts it in front. In "w A" the missing field is empty, so the rule
// with the empty pattern comes first in byte order. The last case shows that ParseLine keeps a CR
// at the end of a line; taking it off is left to the reading of files.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseLineTest,
    ::testing::Values(
        SLineCase{"", true, {}}, SLineCase{"cat", true, {}}, SLineCase{"c", true, {}},
        SLineCase{"r", false, {}}, SLineCase{"rx a b", false, {}}, SLineCase{"R a b", false, {}},
        SLineCase{"e a b", false, {}}, SLineCase{"r a b c", true, {{"a", "b c"}}},
        SLineCase{"r a", true, {{"a", ""}}}, SLineCase{"d a", true, {{"a", ""}}},
        SLineCase{"r  x", false, {}}, SLineCase{"r ", true, {{"", ""}}},
        SLineCase{"a " + kMaru + " (x)", true, {{kMaru, kMaru + "(x)"}}},
        SLineCase{"b " + kMaru + " (x)", true, {{kMaru, "(x)" + kMaru}}},
        SLineCase{"w A B", true, {{"A", "B"}, {"B", "A"}}},
        SLineCase{"w A", true, {{"", "A"}, {"A", ""}}},
        SLineCase{"r a#w b#w", true, {{"a#w", "b"}}},
        // For "a" the fields are joined before decoding: the wildcard leaves the replacement.
        SLineCase{"a x#w y", true, {{"x#w", "xy"}}},
        SLineCase{"r a\r b\r", true, {{"a\r", "b\r"}}}),
    [](const auto& info) { return NameOf(info.param.line); });

TEST(ParseLineTest, SwapFilesBothRulesInOrder) {
  CSmileMode mode;
  CModeFileLoader loader(mode.Rules(), mode.MessageSink(), nullptr);
  loader.Load("????");  // a load sets the separator to one space
  // Drops the built-in rules that the load filed, while the loader keeps its separator.
  mode.ClearRules();
  const std::string osaka = "\x91\xE5\x8D\xE3", tokyo = "\x93\x8C\x8B\x9E";  // 大阪, 東京
  ASSERT_TRUE(loader.ParseLine("w " + osaka + " " + tokyo));
  // Guards the index below. Rules are grouped by the first byte of their pattern: 0x93 begins
  // Tokyo and 0x91 Osaka.
  ASSERT_FALSE(RulesUnder(mode, 0x93).empty());
  EXPECT_EQ(RulesUnder(mode, 0x93)[0].Replacement(), osaka);
  EXPECT_EQ(RulesUnder(mode, 0x91)[0].Replacement(), tokyo);
}

TEST(ParseLineTest, SeparatorLinesChangeTheSplit) {
  CSmileMode mode;
  CModeFileLoader loader(mode.Rules(), mode.MessageSink(), nullptr);
  loader.Load("????");
  mode.ClearRules();
  // An s line is itself split by the separator in force, and what follows becomes the new one:
  // here a space gives way to a comma, and below the comma gives way to the two characters "=>".
  ASSERT_TRUE(loader.ParseLine("s ,"));
  EXPECT_TRUE(loader.ParseLine("r,a,b"));
  ASSERT_TRUE(loader.ParseLine("s,=>"));
  EXPECT_TRUE(loader.ParseLine("r=>c=>d"));
  EXPECT_EQ(RulesOf(mode), (Rules{{"a", "b"}, {"c", "d"}}));
  // Nothing follows the separator in force, so the new one is empty.
  ASSERT_TRUE(loader.ParseLine("s=>"));  // empty separator: every command line fails
  EXPECT_FALSE(loader.ParseLine("r a b"));
  // Comment lines are accepted without a separator, so they survive the empty one.
  EXPECT_TRUE(loader.ParseLine("c still a comment"));
  // This also files the built-in rules again, which is why the rule list is compared before it.
  ASSERT_TRUE(loader.Load("????"));  // each load starts from one space again
  EXPECT_TRUE(loader.ParseLine("r a b"));
}

// --- Whole files.

class ModeFileTest : public ::testing::Test {
 protected:
  // The test's name is part of the folder's name, so tests of this fixture do not write into each
  // other's folder.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("grinmark-loader-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    mode.SetMessageSink(&messages);
  }
  // Runs after a failed ASSERT too, so the folder does not stay behind.
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Writes content byte for byte and returns the path. The stream is a temporary that closes at
  // the end of its statement, so the file is complete before it is loaded. The name is the same
  // each time: a second call replaces the file.
  std::string Write(const std::string& content) {
    const std::string path = (dir / "mode.sml").string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  std::filesystem::path dir;
  CSmileMode mode;
  CRecordingMessages messages;
};

TEST_F(ModeFileTest, ExampleFileGivesSixRules) {
  const std::string inu = "\x8C\xA2", neko = "\x94\x4C", o = "\x82\xA8", ne = "\x82\xCB";
  const std::string desu = "\x82\xC5\x82\xB7\x81\x42";  // です。
  const std::string mihon = "\x8C\xA9\x96\x7B";         // 見本
  // Six rules: one each from r, d and a, two from w, and one from the last r, which has no line
  // end. The lines c, n and s and the blank one give none. From the s line on, commas split the
  // fields.
  const std::string path =
      Write("c x\r\nn " + mihon + "\r\nr " + desu + " y\r\nd " + kTen + "\r\na " + kMaru +
            " #n\r\n\r\ns ,\r\nw," + inu + "," + neko + "\r\nr," + o + "#w" + ne + ",z");
  ASSERT_TRUE(mode.LoadModeFile(path));
  EXPECT_EQ(mode.ModeName(), mihon);
  EXPECT_EQ(mode.RuleCount(), 6u);
  EXPECT_EQ(mode.ModeFilePath(), path);
  // Index 1, because the d line filed its rule in the same group before. In the replacement, #n
  // has become a CR LF.
  EXPECT_EQ(RulesUnder(mode, 0x81)[1].Replacement(), kMaru + "\r\n");
  EXPECT_EQ(RulesUnder(mode, 0x82)[1].Pattern(), o + "#w" + ne);
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ModeFileTest, CopyRulesFromTakesRulesNameAndPathOnly) {
  ASSERT_TRUE(mode.LoadModeFile(Write("n Loaded\nr a 1\nr a 2\nr b 3\n")));
  mode.SetFrequency(30);
  CSmileMode copy;
  // Gives the copy rules and a frequency of its own, so the checks show which are replaced and
  // which stay.
  copy.SetDefaultRules();
  copy.SetFrequency(70);
  copy.CopyRulesFrom(mode);
  EXPECT_EQ(copy.ModeName(), "Loaded");
  EXPECT_EQ(copy.ModeFilePath(), mode.ModeFilePath());
  EXPECT_EQ(copy.RuleCount(), 3u);
  ASSERT_FALSE(RulesUnder(copy, 'a').empty());
  // Both rules for "a" came over in their order, the later one last.
  EXPECT_EQ(RulesUnder(copy, 'a').back().Replacement(), "2");
  EXPECT_TRUE(RulesUnder(copy, 0x81).empty()) << "the built-in rules are gone";
  EXPECT_EQ(copy.Frequency(), 70);
  // The copy stands apart from the mode it came from.
  mode.ClearRules();
  EXPECT_EQ(copy.RuleCount(), 3u);
}

TEST_F(ModeFileTest, EmptyFileHasNoRulesAndTheDefaultName) {
  // A file without a single rule still counts as loaded.
  ASSERT_TRUE(mode.LoadModeFile(Write("c only\n\n")));
  EXPECT_EQ(mode.RuleCount(), 0u);
  EXPECT_EQ(mode.ModeName(), texts::kUnnamedModeName);
}

TEST_F(ModeFileTest, BadLineReportsItsNumberAndFallsBack) {
  const std::string path = Write("r a b\r\nc x\r\n\r\nn name\r\nX bad\r\nr c d\r\n");
  EXPECT_FALSE(mode.LoadModeFile(path));
  EXPECT_EQ(messages.messages, std::vector<std::string>{"第5行で読み込みエラーが起きました。"});
  EXPECT_EQ(mode.ModeName(), texts::kBuiltInModeName);
  EXPECT_EQ(mode.RuleCount(), 12u);  // the rule of line 1 and the eleven built-in ones
  // The file's rule stands in front of the built-in ones.
  EXPECT_EQ(RulesUnder(mode, 'a')[0].Replacement(), "b");
  // The file could be opened, so its path is kept although the load failed.
  EXPECT_EQ(mode.ModeFilePath(), path);
}

TEST_F(ModeFileTest, MissingFileLeavesNoRulesAndThePath) {
  // Fills the mode with the built-in rules first, so that the count of 0 below shows that the
  // failed load removed them. Unlike a bad line, a missing file brings no built-in rules in.
  mode.LoadModeFile("????");
  EXPECT_FALSE(mode.LoadModeFile((dir / "missing.sml").string()));
  EXPECT_EQ(mode.RuleCount(), 0u);
  EXPECT_EQ(mode.ModeName(), texts::kUnnamedModeName);
  EXPECT_EQ(mode.ModeFilePath(), "");
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ModeFileTest, FolderCountsAsUnopenable) {
  mode.LoadModeFile("????");
  // A folder exists but cannot be read as a file; the outcome is that of a missing one.
  EXPECT_FALSE(mode.LoadModeFile(dir.string()));
  EXPECT_EQ(mode.RuleCount(), 0u);
  EXPECT_EQ(mode.ModeFilePath(), "");
  EXPECT_TRUE(messages.messages.empty());
}

// What is no regular file, or past the size bound, is refused before it is
// opened: a pipe without a writer and an endless device return at once.
TEST_F(ModeFileTest, PathsThatAreNoRegularFileOrTooLargeAreRefused) {
  const std::filesystem::path fifo = dir / "pipe.sml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path huge = dir / "huge.sml";
  // Creates the empty file, which must exist before it can be resized.
  std::ofstream(huge, std::ios::binary).close();
  std::filesystem::resize_file(huge, CModeFileLoader::kMaxModeFileBytes + 1);  // sparse, instant
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {
      {fifo.string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {dir.string(), std::strerror(EISDIR)},
      {huge.string(), "larger than 64 MiB, the most that a smile-mode file may hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Each case starts from a filled mode, so empty rules and the unnamed name are the work of the
    // refusal.
    mode.LoadModeFile("????");
    const CModeLoadResult result = mode.LoadModeFile(c.path);
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.IsRefused());
    EXPECT_EQ(result.Reason(), c.reason);
    // No line was read, so there is none to blame.
    EXPECT_EQ(result.BadLineNumber(), 0u);
    EXPECT_EQ(mode.RuleCount(), 0u);
    EXPECT_EQ(mode.ModeName(), texts::kUnnamedModeName);
    EXPECT_EQ(mode.ModeFilePath(), "");
  }
  // A refusal is told through the result alone; the mode's sink stays silent.
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ModeFileTest, FileOfExactlyTheSizeBoundLoads) {
  // One comment line that fills the file to its last byte: the bound itself is still allowed, and
  // one byte more is refused in the test above.
  std::string comment(CModeFileLoader::kMaxModeFileBytes, ' ');
  comment.front() = 'c';
  comment.back() = '\n';
  const std::string path = Write(comment);
  const CModeLoadResult result = mode.LoadModeFile(path);
  EXPECT_TRUE(result);
  EXPECT_EQ(result.Reason(), "");
  EXPECT_EQ(mode.RuleCount(), 0u);
  EXPECT_EQ(mode.ModeFilePath(), path);
}

TEST_F(ModeFileTest, FailuresSayWhy) {
  const CModeLoadResult missing = mode.LoadModeFile((dir / "missing.sml").string());
  // A missing file is a failure but not a refusal; the reason is the system's text for the error.
  EXPECT_FALSE(missing.IsRefused());
  EXPECT_EQ(missing.Reason(), std::strerror(ENOENT));
  const CModeLoadResult bad = mode.LoadModeFile(Write("c x\n\nR a b\n"));
  EXPECT_FALSE(bad);
  EXPECT_FALSE(bad.IsRefused());
  EXPECT_EQ(bad.BadLineNumber(), 3u);
  EXPECT_EQ(bad.Reason(), "error in line 3");
}

TEST_F(ModeFileTest, LineEndsAndCtrlZ) {
  // LF ends a line, a lone CR is part of it, Ctrl-Z ends the file, the last line needs no end.
  ASSERT_TRUE(mode.LoadModeFile(Write("r a b\nr c\rd e\r\nr f g")));
  EXPECT_EQ(RulesOf(mode), (Rules{{"a", "b"}, {"c\rd", "e"}, {"f", "g"}}));
  // What follows Ctrl-Z would be a bad line, so the successful load shows that it was not read.
  // The X also ends the hex escape, being no hex digit.
  ASSERT_TRUE(mode.LoadModeFile(Write("r a b\x1AX bad line")));
  EXPECT_EQ(RulesOf(mode), (Rules{{"a", "b"}}));
}

TEST_F(ModeFileTest, LongLinesAreReadWhole) {
  // Far longer than a usual line, to show that no part of it is cut off or taken for a new line.
  const std::string longReplacement(100000, 'z');
  ASSERT_TRUE(mode.LoadModeFile(Write("r a " + longReplacement + "\r\n")));
  EXPECT_EQ(RulesUnder(mode, 'a')[0].Replacement(), longReplacement);
}

TEST_F(ModeFileTest, BuiltInPathKeepsTheModePath) {
  ASSERT_TRUE(mode.LoadModeFile(Write("r a b")));
  ASSERT_TRUE(mode.LoadModeFile("????"));
  // The rule from the file is gone: built-in rules loaded by path replace the old ones, and the
  // path of the last file stays.
  EXPECT_EQ(mode.RuleCount(), 11u);
  EXPECT_EQ(mode.ModeName(), texts::kBuiltInModeName);
  EXPECT_EQ(mode.ModeFilePath(), (dir / "mode.sml").string());
}

// A file that does not load is said so on the caller's sink, after the
// loader's own line message, and the built-in rules are added behind what
// the file's earlier lines gave; one that loads says nothing.
TEST_F(ModeFileTest, LoadOrDefaultsFallsBackWithItsMessage) {
  const struct {
    const char* name;
    std::string content;  // empty: no file
    std::size_t rules;
    // What the mode's own sink must get, as against the sink passed to the call, which is listed
    // next.
    std::vector<std::string> modeMessages;
    std::vector<std::string> failureMessages;
  } cases[] = {
      {"loads", "r a b\n", 1, {}, {}},
      {"missing", "", 11, {}, {texts::kModeLoadFailed}},
      {"bad line",
       "r a b\nx\n",
       23,
       {"第2行で読み込みエラーが起きました。"},
       {texts::kModeLoadFailed}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.messages.clear();
    // The cases share one path, so the file of the case before must go, or "missing" would find
    // it.
    std::filesystem::remove(dir / "mode.sml");
    const std::string path = c.content.empty() ? (dir / "mode.sml").string() : Write(c.content);
    CRecordingMessages failure;
    // The result tells whether the file loaded, not whether the mode has rules: it is false even
    // though the fallback has filled the mode.
    EXPECT_EQ(static_cast<bool>(mode.LoadModeFileOrDefaults(path, failure)),
              c.failureMessages.empty());
    EXPECT_EQ(mode.RuleCount(), c.rules);
    EXPECT_EQ(messages.messages, c.modeMessages);
    EXPECT_EQ(failure.messages, c.failureMessages);
  }
}

}  // namespace
}  // namespace grinmark::testing
