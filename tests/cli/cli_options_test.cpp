// The command-line parser and the terminal encoding, in this process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/cli_options.h"
#include "cli/option_docs.h"
#include "cli/option_table.h"
#include "cli/terminal_encoding.h"
#include "encoding/cp932_codec.h"
#include "engine/texts.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {
namespace {

// Puts the program's name in front, as in a real argument list, so tests start with the
// subcommand. The terminal is taken to be UTF-8, like the literals in this file.
SCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "grinmark-cli");
  return ParseCommandLine(static_cast<int>(args.size()), args.data(), CTerminalEncoding("UTF-8"));
}

// Whether word stands in script between blanks, quotes, '|' or ')'.
bool HasWord(const std::string& script, std::string_view word) {
  // Moves on by one character after a rejected match, so a name that first turns up inside a
  // longer one is still found later. "-o" inside "--no-return-code" does not count because the
  // character before it is another '-'. A match at the very start or end of the script does not
  // count either, as it lacks a neighbour.
  for (std::size_t at = script.find(word); at != std::string::npos;
       at = script.find(word, at + 1)) {
    const std::string_view around = " '|)";
    const std::size_t end = at + word.size();
    if (at > 0 && around.find(script[at - 1]) != std::string_view::npos && end < script.size() &&
        around.find(script[end]) != std::string_view::npos)
      return true;
  }
  return false;
}

// Turns each job into "input > output", with "-" for a standard stream, so that a whole command
// line can be compared at once.
std::vector<std::string> Outputs(const SCommandLine& line) {
  std::vector<std::string> outputs;
  for (const SFileJob& job : line.jobs) outputs.push_back(job.input + " > " + job.output);
  return outputs;
}

// --- Values, in both spellings

TEST(CliOptionsTest, SmileOptionsInBothSpellings) {
  // Both rows must parse to the same settings. The second attaches the values, with '=' after a
  // long name and directly after a short one, as in "-oout" and "-j3", and ends the options with
  // "--".
  const std::vector<std::vector<const char*>> spellings = {
      {"smile",     "--seed",      "7",         "-o",
       "out",       "--encoding",  "utf-8",     "--limit",
       "100",       "--frequency", "5",         "--mode",
       "m.sml",     "--html-cut",  "--cpp-cut", "--no-return-code",
       "--places",  "p",           "--jobs",    "3",
       "--verbose", "--quiet",     "in"},
      {"smile", "--seed=7", "-oout", "--encoding=utf-8", "--limit=100", "--frequency=5",
       "--mode=m.sml", "--html-cut", "--cpp-cut", "--no-return-code", "--places=p", "-j3", "-v",
       "-q", "--", "in"},
  };
  for (const auto& args : spellings) {
    const SCommandLine line = Parse(args);
    const SRunSettings& o = line.settings;
    EXPECT_EQ(o.command, ECommand::kSmile);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.encoding, Named("utf-8"));
    EXPECT_EQ(o.limit, 100u);
    EXPECT_EQ(o.frequency, 5);
    EXPECT_EQ(o.modeFile, "m.sml");
    EXPECT_TRUE(o.htmlCut && o.cppCut && !o.returnCode);
    EXPECT_EQ(o.places, "p");
    EXPECT_EQ(o.jobs, 3u);
    EXPECT_TRUE(o.verbose && o.quiet);
    EXPECT_EQ(Outputs(line), std::vector<std::string>{"in > out"});
  }
}

// Encoding names, auto and line ends are taken in any case.
TEST(CliOptionsTest, NamedValuesInAnyCase) {
  const SRunSettings upper =
      Parse({"smile", "--encoding", "AUTO", "--to", "UTF-16LE", "--line-ends", "LF"}).settings;
  // A null encoding stands for automatic detection, so "AUTO" must not be looked up as the name of
  // an encoding.
  EXPECT_EQ(upper.encoding, nullptr);
  EXPECT_EQ(upper.to, Named("utf-16le"));
  EXPECT_EQ(upper.lineEnds, ELineEnds::kLf);
  EXPECT_EQ(Parse({"smile", "--line-ends", "Auto"}).settings.lineEnds, std::nullopt);
}

TEST(CliOptionsTest, DefaultsAndEffectOptions) {
  const SCommandLine line = Parse({"smile"});
  const SRunSettings& d = line.settings;
  EXPECT_FALSE(d.seed.has_value());
  // Without an input the single job reads standard input and writes standard output.
  EXPECT_EQ(Outputs(line), std::vector<std::string>{"- > -"});
  EXPECT_FALSE(d.HasLimit());
  EXPECT_EQ(d.frequency, 80);
  EXPECT_EQ(d.modeFile, "????");
  EXPECT_TRUE(!d.htmlCut && !d.cppCut && d.returnCode);
  EXPECT_FALSE(d.range.has_value());
  EXPECT_EQ(d.jobs, 0u);
  EXPECT_FALSE(d.verbose || d.quiet || d.ManyFiles());

  const SCommandLine mask =
      Parse({"mask", "--zenkaku", "■", "--hankaku=#", "--range=2:4", "--", "-x"});
  const SRunSettings& m = mask.settings;
  EXPECT_EQ(m.command, ECommand::kMask);
  // The mask is typed in UTF-8 but stored in code page 932, where ■ is the two bytes 81 A1.
  EXPECT_EQ(m.zenkaku, "\x81\xA1");
  EXPECT_EQ(m.hankaku, "#");
  // Stops the test here if the range is missing, because the next lines dereference it.
  ASSERT_TRUE(m.range.has_value());
  EXPECT_EQ(m.range->begin, 2u);
  EXPECT_EQ(m.range->end, 4u);
  // After "--" an argument that starts with '-' is an input name and not an option.
  EXPECT_EQ(Outputs(mask), std::vector<std::string>{"-x > -"});
  EXPECT_EQ(Outputs(Parse({"reverse", "-"})), std::vector<std::string>{"- > -"});
}

// Each input is a job: with -d its result goes to DIR/NAME, with --in-place
// it replaces the input.
TEST(CliOptionsTest, EveryInputIsAJob) {
  struct SCase {
    std::vector<const char*> args;
    std::vector<std::string> outputs;
  };
  // With -d only the last part of the input path is kept, so "sub/b c.txt" goes to "out/b c.txt",
  // and a slash at the end of the folder is not doubled. With --in-place the whole path stays, so
  // "a" and "sub/a" remain different files.
  const SCase cases[] = {
      {{"smile", "-d", "out", "a.txt", "sub/b c.txt", "/abs/日本.txt"},
       {"a.txt > out/a.txt", "sub/b c.txt > out/b c.txt", "/abs/日本.txt > out/日本.txt"}},
      {{"smile", "-dout/", "a.txt"}, {"a.txt > out/a.txt"}},
      {{"reverse", "--in-place", "a", "sub/a"}, {"a > a", "sub/a > sub/a"}},
      {{"html", "-d", "out", "x"}, {"x > out/x"}},
  };
  for (const SCase& c : cases) {
    const SCommandLine line = Parse(c.args);
    // Holds even for the rows with one input: it is the option that makes the run a job over
    // files, not the number of inputs.
    EXPECT_TRUE(line.settings.ManyFiles());
    EXPECT_EQ(Outputs(line), c.outputs);
  }
}

TEST(CliOptionsTest, HelpAndVersionWinOverEverythingElse) {
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"-h"}).help);
  // An unknown option before -h does not get in its way: the request for help wins and the parser
  // does not throw.
  EXPECT_TRUE(Parse({"smile", "--bogus", "-h"}).help);
  EXPECT_TRUE(Parse({"smile", "a", "b", "--help"}).help);
  EXPECT_TRUE(Parse({"--version"}).version);
  const SCommandLine input = Parse({"smile", "--", "--help"});
  EXPECT_FALSE(input.help);
  EXPECT_EQ(Outputs(input), std::vector<std::string>{"--help > -"});
}

TEST(CliOptionsTest, MasksComeFromTheTerminalsEncoding) {
  // These bytes are not valid UTF-8, so the mask comes out right only if the parser decodes
  // arguments with the terminal's encoding and not a fixed one.
  const char* args[] = {"grinmark-cli", "mask", "--zenkaku", "\x81\xA1"};  // ■ in code page 932
  const SCommandLine line = ParseCommandLine(4, args, CTerminalEncoding("CP932"));
  EXPECT_EQ(line.settings.zenkaku, "\x81\xA1");
}

// --- Help and the option table

TEST(CliOptionsTest, HelpFitsEightyColumnsAndListsEveryOption) {
  const std::string help = HelpText();
  std::size_t lineStart = 0;
  while (lineStart < help.size()) {
    const std::size_t end = help.find('\n', lineStart);
    const std::string line = help.substr(lineStart, end - lineStart);
    // A character from U+0800 on (kana, kanji, "●") takes two columns in a
    // Japanese terminal; the others take one.
    std::size_t columns = 0;
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      // Counts characters by their first byte and skips the continuation bytes, which have the
      // form 10xxxxxx. A first byte from E0 on begins a sequence of three or four bytes, which
      // means U+0800 or above. "aあ" is 4 bytes but 1 + 2 = 3 columns.
      if ((byte & 0xC0) != 0x80) columns += byte >= 0xE0 ? 2 : 1;
    }
    EXPECT_LE(columns, 80u) << line;
    // Relies on the help text ending with a line feed: otherwise end would be npos, and npos + 1
    // wraps round to 0 and starts the loop again.
    lineStart = end + 1;
  }
  for (const SOptionRow& row : OptionTable()) {
    // The two blanks before and the one after tie the match to an entry of the option list, so a
    // mention of the option within a sentence is less likely to pass for it.
    EXPECT_NE(help.find("  " + OptionSynopsis(row) + " "), std::string::npos)
        << OptionSynopsis(row);
    EXPECT_FALSE(row.summary.empty() || row.help.empty()) << OptionSynopsis(row);
    EXPECT_TRUE(row.longName.empty() || row.longName.starts_with("--")) << row.longName;
    EXPECT_TRUE(row.shortName.empty() || row.shortName.size() == 2) << row.shortName;
    // A switch takes no value, so it must have no value name, and every other kind must have one
    // for the help to show.
    EXPECT_EQ(row.kind == EValueKind::kSwitch, row.valueName.empty()) << OptionSynopsis(row);
  }
}

// The completions name every option of the table.
TEST(CliOptionsTest, CompletionsComeFromTheTable) {
  const std::string bash = BashCompletion();
  const std::string zsh = ZshCompletion();
  for (const SOptionRow& row : OptionTable()) {
    for (const std::string_view name : {row.shortName, row.longName}) {
      if (name.empty()) continue;
      EXPECT_TRUE(HasWord(bash, name)) << name;
      // In a zsh completion the prefix "(- *)" excludes all other options and arguments once this
      // one is given, which suits options that answer and end the run, such as --help. The opening
      // quote ties the match to the start of an entry.
      const std::string entry = std::string(row.answers ? "'(- *)" : "'").append(name);
      EXPECT_NE(zsh.find(entry), std::string::npos) << name;
    }
  }
}

// --- Terminal encoding

TEST(TerminalEncodingTest, ConvertsMessagesForNonUtf8Terminals) {
  const std::string message = texts::kModeLoadFailed;
  const CTerminalEncoding sjis("CP932");
  EXPECT_FALSE(sjis.IsUtf8());
  // Utf8ToCp932 gives an optional; dereferencing it relies on the message having a form in code
  // page 932.
  EXPECT_EQ(sjis.FromUtf8(message), *CCp932Codec::Instance().Utf8ToCp932(message));
  EXPECT_EQ(sjis.ToUtf8(sjis.FromUtf8(message)), message);
  // 81 is the first byte of a two-byte character, so alone it cannot be decoded and the result is
  // empty.
  EXPECT_FALSE(sjis.ToUtf8("\x81").has_value());
}

TEST(TerminalEncodingTest, Utf8AndPlainAsciiLocalesPassTextUnchanged) {
  // The last name is what glibc reports for the plain C locale. It is treated as UTF-8, so
  // Japanese messages go out unchanged there instead of being refused or replaced.
  for (const char* codeset : {"UTF-8", "utf8", "ANSI_X3.4-1968"}) {
    const CTerminalEncoding terminal(codeset);
    EXPECT_TRUE(terminal.IsUtf8()) << codeset;
    EXPECT_EQ(terminal.FromUtf8(texts::kFileTooLarge), texts::kFileTooLarge) << codeset;
  }
}

}  // namespace
}  // namespace grinmark::testing
