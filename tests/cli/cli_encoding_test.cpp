// grinmark-cli in every encoding: a novel converted by ICU into each smiles
// alike, a named encoding that does not decode and a character that --to
// cannot hold are refused with nothing written, bad bytes are reported, and
// line ends are written as the input had them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/cp932_codec.h"
#include "tests/cli/cli_fixture.h"
#include "tests/encoding/icu_conversion.h"

namespace grinmark::testing {
namespace {

TEST_F(CliTest, ANovelInEveryEncodingSmilesAlike) {
  if (!HasCorpus()) GTEST_SKIP() << "no corpus at " << GRINMARK_CORPUS_DIR;
  const std::string sjis = CorpusFile("sjis/127_rashomon.txt");
  const std::string utf8 = CCp932Codec::Instance().Cp932ToUtf8(sjis);
  // The result that the other encodings are held against. The seed is fixed because the places of
  // the smiles are random: only runs with the same seed can be compared.
  const SCliRun reference = Run({"smile", "--seed", "7", "--to", "utf-8"}, sjis);
  ASSERT_EQ(reference.exit, 0);
  // Guards the comparisons below: if the smile changed nothing, they would hold without showing
  // anything.
  EXPECT_NE(reference.out, utf8);
  for (const SIcuForm& form : kIcuForms) {
    SCOPED_TRACE(TraceOf(form));
    WriteFile("in.txt", FileIn(form, utf8));
    const std::string file = ReadFile("in.txt");
    // Once with the encoding detected and once with it named; a frequency of 0 inserts nothing, so
    // both runs must give back the very bytes of the file.
    for (const char* encoding : {"auto", form.name}) {
      const SCliRun unchanged = Run({"smile", "--encoding", encoding, "--frequency=0", "in.txt"});
      EXPECT_EQ(unchanged.exit, 0);
      // Compared inside EXPECT_TRUE so that a failure does not print two whole novels.
      EXPECT_TRUE(unchanged.out == file);
      EXPECT_EQ(unchanged.err, "");
    }
    const SCliRun smiled = Run({"smile", "--seed", "7", "in.txt", "--to", "utf-8"});
    EXPECT_TRUE(smiled.out == reference.out);
    // Written back in its own encoding, the result reads as the same text.
    const SCliRun own = Run({"smile", "--seed", "7", "in.txt", "-o", "own.txt"});
    EXPECT_EQ(own.exit, 0);
    // A frequency of 0 turns this second run into a plain conversion to UTF-8, with the encoding
    // of own.txt detected from its bytes.
    EXPECT_TRUE(Run({"smile", "--frequency=0", "own.txt", "--to", "utf-8"}).out == reference.out);
  }
}

TEST_F(CliTest, EncodingsAreNamedByTheirNamesAndAliasesInAnyCase) {
  const struct {
    const char* name;
    const char* charset;  // of the page
  } cases[] = {
      {"SHIFT_JIS", "x-sjis"},   {"sjis", "x-sjis"},
      {"Windows-31J", "x-sjis"}, {"MS932", "x-sjis"},
      {"cp932", "x-sjis"},       {"UTF-8", "utf-8"},
      {"EUC-JP", "euc-jp"},      {"ISO-2022-JP", "iso-2022-jp"},
  };
  for (const auto& c : cases) {
    const SCliRun run = Run({"html", "--encoding", c.name, "--to", c.name}, "a");
    EXPECT_EQ(run.exit, 0) << c.name;
    // The closing quote is part of the search, so a longer charset name that merely starts with
    // the expected one does not pass.
    EXPECT_NE(run.out.find(std::string("charset=") + c.charset + "\""), std::string::npos)
        << c.name;
  }
}

TEST_F(CliTest, ANamedEncodingThatDoesNotDecodeIsRefusedAndNothingIsWritten) {
  // Each offset is that of the first byte of the sequence that fails, counted in the input file.
  // In the first row "あ" takes bytes 0 to 2, so FF is at 3. In the UTF-16LE row the byte order
  // mark and one character fill 0 to 3, which leaves half a unit at 4. In the UTF-16BE row a high
  // surrogate without its partner starts at 2. In the last row the escape sequence takes 3 bytes
  // and the character 2, so A4 is at 5.
  const struct {
    const char* encoding;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"utf-8", "あ\xFF", "UTF-8 として正しくないバイトがあります（オフセット 3）。"},
      {"utf-16le",
       std::string("\xFF\xFE"
                   "B\x30"
                   "D",
                   5),
       "UTF-16LE として正しくないバイトがあります（オフセット 4）。"},
      {"utf-16be", std::string("\x30\x42\xD8\x3D", 4),
       "UTF-16BE として正しくないバイトがあります（オフセット 2）。"},
      {"euc-jp", "\x82\xA0\x82\xA2", "EUC-JP として正しくないバイトがあります（オフセット 0）。"},
      {"iso-2022-jp", "ab\x1B", "ISO-2022-JP として正しくないバイトがあります（オフセット 2）。"},
      {"iso-2022-jp", "\x1B$B\x24\x22\xA4",
       "ISO-2022-JP として正しくないバイトがあります（オフセット 5）。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    WriteFile("in.txt", c.bytes);
    const SCliRun run = Run({"smile", "--encoding", c.encoding, "in.txt", "-o", "out.txt"});
    EXPECT_EQ(run.exit, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "grinmark-cli: 'in.txt': " + c.message + "\n");
    // The listing covers the whole working folder, so neither out.txt nor a leftover temporary
    // file may be there.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in.txt"}));
  }
}

TEST_F(CliTest, ACharacterTheTargetEncodingCannotHoldIsRefusedAndNothingIsWritten) {
  // The target exists beforehand, so the test can tell that a refused job leaves the old content
  // alone instead of emptying the file first.
  WriteFile("out.txt", "old");
  // Here the offsets count bytes of the output, not of the input: "あ" is 3 bytes in the UTF-8
  // input but 2 in EUC-JP, so the character after it is reported at 2; from Shift_JIS to UTF-8 it
  // grows from 2 bytes to 3, which gives 3.
  const struct {
    std::string input;
    const char* from;
    const char* to;
    std::string message;
  } cases[] = {
      {"a😀", "auto", "cp932", "Shift_JIS で表せない文字があります（書き出しのオフセット 1）。"},
      {"あ😀", "auto", "euc-jp", "EUC-JP で表せない文字があります（書き出しのオフセット 2）。"},
      {"\x82\xA0\x85\x40", "sjis", "utf-8",
       "UTF-8 で表せない文字があります（書き出しのオフセット 3）。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    for (const char* output : {"out.txt", "-"}) {
      const SCliRun run = Run(
          {"smile", "--frequency=0", "--encoding", c.from, "--to", c.to, "-o", output}, c.input);
      EXPECT_EQ(run.exit, 1);
      EXPECT_EQ(run.out, "");
      const std::string name = std::string(output) == "-" ? "standard output" : "'out.txt'";
      EXPECT_EQ(run.err,
                "grinmark-cli: " + name + ": " + c.message + "別の文字コードを選んでください。\n");
      EXPECT_EQ(ReadFile("out.txt"), "old");
    }
  }
}

TEST_F(CliTest, BadBytesAndAGuessAreReported) {
  if (!HasCorpus()) GTEST_SKIP() << "no corpus at " << GRINMARK_CORPUS_DIR;
  // The cut at 20000 falls inside a character of three bytes: its first two, at 19998 and 19999,
  // remain without the third, and 19998 is the offset reported below.
  const std::string cut = CorpusFile("utf8/127_rashomon.utf8.txt").substr(0, 20000);
  WriteFile("cut.txt", cut);
  const SCliRun run = Run({"smile", "--frequency=0", "cut.txt"});
  EXPECT_EQ(run.exit, 0);
  EXPECT_TRUE(run.out == cut);
  EXPECT_EQ(
      run.err,
      "grinmark-cli: 'cut.txt': UTF-8 として正しくないバイトをそのまま通しました（最初はオフセット "
      "19998）。\n");
  // The range 0:0 is empty, so reverse moves nothing and the output shows whether the unreadable
  // bytes pass through unchanged.
  const SCliRun guessed = Run({"reverse", "--range=0:0"}, "\xFD\x80\xA0\xFF");
  EXPECT_EQ(guessed.exit, 0);
  EXPECT_EQ(guessed.out, "\xFD\x80\xA0\xFF");
  EXPECT_EQ(guessed.err,
            "grinmark-cli: standard input: どの文字コードとしても正しく読めないため、Shift_JIS "
            "としてそのまま読みました。\n");
}

TEST_F(CliTest, LineEndsAreWrittenAsTheInputHadThem) {
  // Without --line-ends, a text that mixes CRLF and LF comes out with CRLF throughout, while one
  // with LF alone keeps it. The reverse row shows that a line end moves as one unit. The UTF-16LE
  // result is given with its length, 4, because it contains zero bytes.
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  } cases[] = {
      {{"smile", "--frequency=0"}, "a\nb\n", "a\nb\n"},
      {{"smile", "--frequency=0", "--line-ends=crlf"}, "a\nb\n", "a\r\nb\r\n"},
      {{"smile", "--frequency=0"}, "a\r\nb\n", "a\r\nb\r\n"},
      {{"smile", "--frequency=0", "--line-ends", "lf"}, "a\r\nb", "a\nb"},
      {{"smile", "--frequency=0", "--no-return-code"}, "a\rb\n", "a\rb\n"},
      {{"reverse"}, "ab\ncd\n", "\ndc\nba"},
      {{"smile", "--frequency=0", "--to", "utf-16le"}, "a\n", std::string("a\0\n\0", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input) + " " + c.args.back());
    const SCliRun run = Run(c.args, c.input);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.out, c.out);
  }
  // --places counts the bytes as written, lone LF line ends and all.
  WriteFile("in.txt", "晴れ。\n雨。\n");
  // The rule puts （笑） before each 。, and at a frequency of 100 it applies at both places, so the
  // expected text does not depend on the random seed.
  WriteFile("m.sml", "r 。 （笑）。\n");
  const SCliRun smiled = Run({"smile", "--frequency=100", "--mode=m.sml", "--places", "places.txt",
                              "in.txt", "-o", "out.txt"});
  EXPECT_EQ(smiled.exit, 0);
  const std::string out = ReadFile("out.txt");
  EXPECT_EQ(out, "晴れ（笑）。\n雨（笑）。\n");
  // Each line is a byte offset and a length. "晴れ" is 6 bytes and the insertion with its 。 is 4 * 3
  // = 12; the first line then ends at 6 + 12 + 1 = 19, and "雨" adds 3, which gives 22.
  EXPECT_EQ(ReadFile("places.txt"), "6 12\n22 12\n");  // 23 with a CR before the LF
  EXPECT_EQ(out.substr(22, 12), "（笑）。");
}

}  // namespace
}  // namespace grinmark::testing
