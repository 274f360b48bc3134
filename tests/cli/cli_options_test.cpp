// The command-line parser and the terminal encoding, in this process.
#include <gtest/gtest.h>

#include <ctime>

#include "cli/cli_error.h"
#include "cli/cli_options.h"
#include "cli/terminal_encoding.h"
#include "encoding/cp932_codec.h"
#include "engine/texts.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {
namespace {

SCliOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "grinmark-cli");
  return ParseCliOptions(static_cast<int>(args.size()), args.data(), CTerminalEncoding("UTF-8"));
}

// --- Values, in both spellings

TEST(CliOptionsTest, SmileOptionsInBothSpellings) {
  const std::vector<std::vector<const char*>> spellings = {
      {"smile", "--seed", "7", "-o", "out", "--encoding", "utf-8", "--limit", "100", "--frequency",
       "5", "--mode", "m.sml", "--html-cut", "--cpp-cut", "--no-return-code", "--places", "p",
       "in"},
      {"smile", "--seed=7", "-oout", "--encoding=utf-8", "--limit=100", "--frequency=5",
       "--mode=m.sml", "--html-cut", "--cpp-cut", "--no-return-code", "--places=p", "--", "in"},
  };
  for (const auto& args : spellings) {
    const SCliOptions o = Parse(args);
    EXPECT_EQ(o.command, ECommand::kSmile);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.output, "out");
    EXPECT_EQ(o.encoding, Named("utf-8"));
    EXPECT_EQ(o.limit, 100u);
    EXPECT_EQ(o.frequency, 5);
    EXPECT_EQ(o.modeFile, "m.sml");
    EXPECT_TRUE(o.htmlCut && o.cppCut && !o.returnCode);
    EXPECT_EQ(o.places, "p");
    EXPECT_EQ(o.input, "in");
  }
}

TEST(CliOptionsTest, DefaultsAndEffectOptions) {
  const std::time_t before = std::time(nullptr);
  const SCliOptions d = Parse({"smile"});
  EXPECT_GE(d.seed, static_cast<std::uint32_t>(before));
  EXPECT_LE(d.seed, static_cast<std::uint32_t>(std::time(nullptr)));
  EXPECT_EQ(d.input, "-");
  EXPECT_EQ(d.output, "-");
  EXPECT_EQ(d.limit, 1048575u);
  EXPECT_EQ(d.frequency, 80);
  EXPECT_EQ(d.modeFile, "????");
  EXPECT_TRUE(!d.htmlCut && !d.cppCut && d.returnCode);
  EXPECT_FALSE(d.range.has_value());

  const SCliOptions m = Parse({"mask", "--zenkaku", "■", "--hankaku=#", "--range=2:4", "--", "-x"});
  EXPECT_EQ(m.command, ECommand::kMask);
  EXPECT_EQ(m.zenkaku, "\x81\xA1");
  EXPECT_EQ(m.hankaku, "#");
  ASSERT_TRUE(m.range.has_value());
  EXPECT_EQ(m.range->begin, 2u);
  EXPECT_EQ(m.range->end, 4u);
  EXPECT_EQ(m.input, "-x");
  EXPECT_EQ(Parse({"reverse", "-"}).input, "-");
}

TEST(CliOptionsTest, HelpAndVersionWinOverEverythingElse) {
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"smile", "--bogus", "--help"}).help);
  EXPECT_TRUE(Parse({"--version"}).version);
  const SCliOptions input = Parse({"smile", "--", "--help"});
  EXPECT_FALSE(input.help);
  EXPECT_EQ(input.input, "--help");
}

TEST(CliOptionsTest, MasksComeFromTheTerminalsEncoding) {
  const char* args[] = {"grinmark-cli", "mask", "--zenkaku", "\x81\xA1"};  // ■ in code page 932
  const SCliOptions o = ParseCliOptions(4, args, CTerminalEncoding("CP932"));
  EXPECT_EQ(o.zenkaku, "\x81\xA1");
}

// --- Terminal encoding

TEST(TerminalEncodingTest, ConvertsMessagesForNonUtf8Terminals) {
  const std::string message = texts::kModeLoadFailed;
  const CTerminalEncoding sjis("CP932");
  EXPECT_FALSE(sjis.IsUtf8());
  EXPECT_EQ(sjis.FromUtf8(message), *CCp932Codec::Instance().Utf8ToCp932(message));
  EXPECT_EQ(sjis.ToUtf8(sjis.FromUtf8(message)), message);
  EXPECT_FALSE(sjis.ToUtf8("\x81").has_value());
}

TEST(TerminalEncodingTest, Utf8AndPlainAsciiLocalesPassTextUnchanged) {
  for (const char* codeset : {"UTF-8", "utf8", "ANSI_X3.4-1968"}) {
    const CTerminalEncoding terminal(codeset);
    EXPECT_TRUE(terminal.IsUtf8()) << codeset;
    EXPECT_EQ(terminal.FromUtf8(texts::kFileTooLarge), texts::kFileTooLarge) << codeset;
  }
}

}  // namespace
}  // namespace grinmark::testing
