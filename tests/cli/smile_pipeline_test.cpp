// The pipelined smile against the whole-text one in this process, at piece
// and stretch sizes from a byte up and on one thread and many; then through
// the program: the default run against the one with a limit, and a write that
// fails late taking back what it wrote.
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <unistd.h>

#include "base/parallel_pieces.h"
#include "base/shift_jis.h"
#include "cli/commands.h"
#include "cli/whole_text_pieces.h"
#include "encoding/cp932_codec.h"
#include "tests/cli/cli_fixture.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {
namespace {

class CDiscard final : public CMessageSink {
 public:
  void ShowMessage(const std::string&) override {}
};

// A text of fragments drawn by a small generator: prose, ASCII, half-width
// kana (single bytes that look like lead and trail bytes), characters
// outside code page 932, and the given line end.
std::string Prose(std::size_t fragments, const std::string& lineEnd, bool outsideCp932,
                  std::uint32_t seed = 5) {
  const std::vector<std::string> pieces = {"吾輩は猫である。",
                                           "名前はまだ無い。",
                                           "どこで生れたか",
                                           "とんと見当がつかぬ！",
                                           "何でも薄暗い所で",
                                           "泣いていた事だけは記憶している。",
                                           "abc, def. ",
                                           "ｱｲｳｴｵ",
                                           "「そうか」",
                                           "、",
                                           "？",
                                           "①ー",
                                           lineEnd,
                                           lineEnd + lineEnd};
  std::string text;
  for (std::size_t i = 0; i < fragments; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += pieces[(seed >> 16) % pieces.size()];
    if (outsideCp932 && (seed >> 8) % 17 == 0) text += "😀";
  }
  return text;
}

struct SOutcome {
  std::string bytes;
  std::string places;
};

std::string ShiftJis(const std::string& utf8) {
  return CEncodedText::FromFile(utf8, Named("utf-8")).Text();
}

std::string InEncoding(const std::string& utf8, const char* name) {
  CEncodedText text = CEncodedText::FromFile(utf8, Named("utf-8"));
  text.SetEncoding(*Named(name), false);
  return text.ToFile(text.Text());
}

CEncodedText Decoded(const std::string& bytes, const SRunSettings& settings) {
  return CEncodedText::FromFile(bytes, settings.encoding);
}

// The result of the whole-text smile, as a run with --limit writes it.
SOutcome WholeText(const SRunSettings& settings, const std::string& bytes, std::uint32_t seed) {
  CDiscard messages;
  CFileCommand command(settings, messages, false);
  CEncodedText input = Decoded(bytes, settings);
  CRandomSource random(seed);
  CNullProgressSink progress;
  SOutcome outcome;
  outcome.places = command.Run("in", input, random, progress).places;
  outcome.bytes = input.ToFile(input.Text());
  return outcome;
}

SOutcome Pipelined(const SRunSettings& settings, const std::string& bytes, std::uint32_t seed,
                   const SPipelineSizes& sizes) {
  CDiscard messages;
  CFileCommand command(settings, messages, false);
  CEncodedText input = Decoded(bytes, settings);
  EXPECT_TRUE(command.TakesInPieces(input));
  CRandomSource random(seed);
  CNullProgressSink progress;
  SOutcome outcome;
  outcome.places = command
                       .SmileInPieces(
                           "in", std::move(input), random, progress,
                           [&](std::string_view written) { outcome.bytes += written; }, sizes)
                       .places;
  return outcome;
}

// The same through the input's text decoded ahead, piece by piece.
SOutcome DecodedAhead(const SRunSettings& settings, const std::string& bytes, std::uint32_t seed,
                      const SPipelineSizes& sizes) {
  CDiscard messages;
  CFileCommand command(settings, messages, false);
  const std::unique_ptr<CTextPieces> source = command.SourceAhead(bytes, "in", sizes);
  EXPECT_TRUE(source);
  if (!source) return {};
  CRandomSource random(seed);
  CNullProgressSink progress;
  SOutcome outcome;
  outcome.places = command
                       .SmileOver(
                           "in", *source, random, progress,
                           [&](std::string_view written) { outcome.bytes += written; }, sizes)
                       .places;
  return outcome;
}

// Both piecewise runs of settings over bytes give what the whole-text run
// gives, for two seeds, one and eight threads and piece and stretch sizes from
// a byte up to the defaults; name names the case.
void ExpectPiecewiseAsWhole(const SRunSettings& settings, const std::string& bytes,
                            const char* name) {
  const SPipelineSizes sizes[] = {{1, 1}, {3, 7}, {64, 5}, {1000, 333}, {}};
  for (const std::uint32_t seed : {1u, 12345u}) {
    const SOutcome whole = WholeText(settings, bytes, seed);
    for (const std::size_t threads : {1u, 8u}) {
      SetThreadLimit(threads);
      for (const SPipelineSizes& size : sizes) {
        SCOPED_TRACE(std::string(name) + ", seed " + std::to_string(seed) + ", " +
                     std::to_string(threads) + " threads, pieces " +
                     std::to_string(size.pieceBytes) + ", stretches " +
                     std::to_string(size.stretchBytes));
        for (const auto run : {Pipelined, DecodedAhead}) {
          const SOutcome piecewise = run(settings, bytes, seed, size);
          EXPECT_EQ(piecewise.bytes, whole.bytes);
          EXPECT_EQ(piecewise.places, whole.places);
        }
      }
    }
  }
}

class SmilePipelineTest : public ::testing::Test {
 protected:
  void TearDown() override { SetThreadLimit(0); }

  ~SmilePipelineTest() override {
    if (!m_modeFile.empty()) std::filesystem::remove(m_modeFile);
  }

  std::string ModeFile(const std::string& content) {
    m_modeFile = std::filesystem::temp_directory_path() /
                 ("pipeline-" + std::to_string(::getpid()) + ".sml");
    std::ofstream(m_modeFile, std::ios::binary) << content;
    return m_modeFile.string();
  }

  std::filesystem::path m_modeFile;
};

TEST_F(SmilePipelineTest, PiecesStartWhereTheByteBeforeIsNoLeadByte) {
  const std::string text = ShiftJis(Prose(200, "\r\n", false));
  for (const std::size_t bytes : {1u, 2u, 7u, 100u, 1u << 20}) {
    SCOPED_TRACE(bytes);
    const std::vector<std::size_t> starts = PieceStartsOf(text, bytes);
    ASSERT_EQ(starts.front(), 0u);
    for (std::size_t k = 1; k < starts.size(); ++k) {
      EXPECT_GT(starts[k], starts[k - 1]);
      EXPECT_LT(starts[k], text.size());
      EXPECT_FALSE(IsLeadByte(text[starts[k] - 1]));
    }
    // Each piece but the last is as long as asked at least, the first ones a
    // sixteenth of it and twice the one before up to it.
    for (std::size_t k = 1; k < starts.size(); ++k) {
      EXPECT_GE(starts[k] - starts[k - 1], PieceLength(k - 1, bytes));
      EXPECT_EQ(PieceLength(k, bytes), k < 4 ? std::max<std::size_t>(bytes >> (4 - k), 1) : bytes);
    }
  }
  EXPECT_EQ(PieceStartsOf("", 4), std::vector<std::size_t>{0});
}

TEST_F(SmilePipelineTest, GivesTheWholeTextResultAtEverySizeAndThreadCount) {
  const std::string lfProse = Prose(400, "\n", true);
  const std::string crlfProse = Prose(400, "\r\n", true);
  const std::string mode =
      ModeFile("c wild\r\nr 。#w （笑）\r\nr #wる ル\r\nr が#w ー\r\nr ！ ！！\r\n");
  struct SCase {
    const char* name;
    std::string bytes;
    const char* from;  // empty: detected
    const char* to;    // empty: as read
    bool lf;           // --line-ends lf
    bool wild;         // the mode file's rules
    int frequency;
  };
  const SCase cases[] = {
      {"UTF-8 LF", lfProse, "", "", false, false, 100},
      {"UTF-8 lone CR", Prose(400, "\r", true), "", "", false, false, 100},
      {"UTF-8 CR LF with BOM", "\xEF\xBB\xBF" + crlfProse, "", "", false, false, 80},
      {"Shift_JIS CR LF", ShiftJis(Prose(400, "\r\n", false)), "sjis", "", false, false, 100},
      {"Shift_JIS LF", ShiftJis(Prose(400, "\n", false)), "", "", false, false, 80},
      {"UTF-8 to UTF-16LE", crlfProse, "utf-8", "utf-16le", false, false, 100},
      {"UTF-8 CR LF written with LF", crlfProse, "", "", true, false, 100},
      {"Shift_JIS to UTF-8", ShiftJis(Prose(400, "\r\n", false)), "", "utf-8", false, false, 100},
      {"wildcard rules", crlfProse, "", "", false, true, 100},
      {"empty UTF-8 with BOM", "\xEF\xBB\xBF", "utf-8", "", false, false, 100},
  };
  for (const SCase& c : cases) {
    SRunSettings settings;
    if (*c.from) settings.encoding = Named(c.from);
    if (*c.to) settings.to = Named(c.to);
    if (c.lf) settings.lineEnds = ELineEnds::kLf;
    if (c.wild) settings.modeFile = mode;
    settings.frequency = c.frequency;
    settings.places = "places";
    ExpectPiecewiseAsWhole(settings, c.bytes, c.name);
    // The runs do smile: the result differs from the input but for the empty text.
    if (c.bytes.size() > 3) {
      EXPECT_NE(WholeText(settings, c.bytes, 1).places, "") << c.name;
    }
  }
}

TEST_F(SmilePipelineTest, TakesOnlyOutputsThatHoldEveryResult) {
  const std::string utf8 = Prose(50, "\r\n", false);
  const std::string withEmoji = Prose(50, "\r\n", true);
  struct SCase {
    const char* name;
    std::string bytes;
    const char* from;
    const char* to;
    bool limit;
    bool takes;
  };
  const SCase cases[] = {
      {"UTF-8", utf8, "", "", false, true},
      {"with a limit", utf8, "", "", true, false},
      {"to EUC-JP", utf8, "", "euc-jp", false, false},
      {"to ISO-2022-JP", utf8, "", "iso-2022-jp", false, false},
      {"EUC-JP as read", InEncoding("吾輩は猫である。\r\n", "euc-jp"), "euc-jp", "", false, false},
      {"stand-ins to Shift_JIS", withEmoji, "", "sjis", false, false},
      {"no stand-ins to Shift_JIS", utf8, "", "sjis", false, true},
      {"named Shift_JIS to UTF-8", ShiftJis(utf8), "sjis", "utf-8", false, false},
      {"detected Shift_JIS to UTF-16BE", ShiftJis(utf8), "", "utf-16be", false, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SRunSettings settings;
    if (*c.from) settings.encoding = Named(c.from);
    if (*c.to) settings.to = Named(c.to);
    if (c.limit) settings.limit = 1 << 20;
    CDiscard messages;
    CFileCommand command(settings, messages, false);
    CEncodedText input = Decoded(c.bytes, settings);
    EXPECT_EQ(command.TakesInPieces(input), c.takes);
  }
}

// A write that fails, or a character that the output cannot hold, ends the run
// with that failure on one thread and many; the latter names the offset where
// writing the whole text stops.
TEST_F(SmilePipelineTest, FailuresEndTheRunAndSayWhere) {
  CSmileMode mode;
  mode.SetDefaultRules();
  mode.SetFrequency(100);
  const std::string prose = Prose(2000, "\r\n", false);
  const std::string big = Prose(200000, "\r\n", false);
  CEncodedText unholdable = CEncodedText::FromFile(prose + "😀" + prose, Named("utf-8"));
  unholdable.SetEncoding(*Named("euc-jp"), false);
  std::size_t expected = 0;
  try {
    unholdable.ToFile(unholdable.Text());
  } catch (const CEncodingError& error) {
    expected = error.ByteOffset();
  }
  ASSERT_GT(expected, 0u);
  for (const std::size_t threads : {1u, 8u}) {
    SetThreadLimit(threads);
    for (const std::size_t stretch : {7u, 65536u}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, stretches " + std::to_string(stretch));
      CNullProgressSink progress;
      CRandomSource random(1);
      // A few MiB, so that the second write comes while the walk goes on.
      CWholeTextPieces failing(CEncodedText::FromFile(big, Named("utf-8")), 4096);
      std::size_t calls = 0;
      EXPECT_THROW(SmileInPieces(
                       failing, mode, random,
                       [&calls](std::string_view) {
                         if (++calls == 2) throw std::runtime_error("disk full");
                       },
                       false, {4096, stretch * 8}, progress),
                   std::runtime_error);
      EXPECT_EQ(calls, 2u);
      // Made unwritable before the smile, so that the offset is the whole text's.
      CSmileMode none;
      CWholeTextPieces unwritable(unholdable, 100);
      try {
        SmileInPieces(
            unwritable, none, random, [](std::string_view) {}, false, {100, stretch}, progress);
        ADD_FAILURE() << "no CEncodingError";
      } catch (const CEncodingError& error) {
        EXPECT_EQ(error.ByteOffset(), expected);
      }
    }
  }
}

// The program as typed against the run that keeps the whole result (a limit).
// sjis cut at a character start and filled up with ASCII to whole pages, so
// that its mapping has no room after it.
std::string WholePages(std::string sjis) {
  const std::size_t size = 8 * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::size_t at = 0;
  while (at + StepAt(sjis, at) <= size - 2) at += StepAt(sjis, at);
  sjis.resize(at);
  sjis.append(size - at - 2, 'a');
  return sjis + "\r\n";
}

TEST_F(CliTest, TheDefaultRunWritesWhatTheLimitedRunWrites) {
  const std::string utf8 = Prose(40000, "\r\n", true);
  const struct {
    const char* name;
    std::string bytes;
  } inputs[] = {
      {"UTF-8 CR LF", utf8},
      {"Shift_JIS LF", ShiftJis(Prose(40000, "\n", false))},
      {"Shift_JIS CR LF of whole pages", WholePages(ShiftJis(Prose(4000, "\r\n", false)))}};
  for (const auto& input : inputs) {
    for (const std::uint32_t seed : {1u, 7u, 12345u}) {
      for (const char* jobs : {"1", "8"}) {
        SCOPED_TRACE(std::string(input.name) + ", seed " + std::to_string(seed) + ", jobs " + jobs);
        SSmileSettings settings;
        settings.seed = seed;
        settings.frequency = seed == 7 ? 100 : 80;
        settings.limit = kNoLimit;
        std::vector<std::string> args = SmileArgs(settings);
        args.insert(args.end(), {"--jobs", jobs, "--places", "piped.places"});
        const SCliRun piped = Run(args, input.bytes);
        args.back() = "whole.places";
        args.push_back("--limit=2147483647");
        const SCliRun whole = Run(args, input.bytes);
        ASSERT_EQ(piped.exit, 0) << piped.err;
        ASSERT_EQ(whole.exit, 0) << whole.err;
        EXPECT_EQ(piped.out, whole.out);
        EXPECT_EQ(ReadFile("piped.places"), ReadFile("whole.places"));
        EXPECT_NE(ReadFile("piped.places"), "");
      }
    }
  }
}

// A write that fails after some of the result is out (the file size limit)
// cuts standard output back to where the run found it.
TEST_F(CliTest, AWriteThatFailsLateTakesItsBytesBack) {
  WriteFile("in.txt", Prose(40000, "\r\n", false));
  const std::string old = "old line\n";
  struct SCase {
    const char* name;
    const char* redirect;
    std::string left;  // in out.txt afterwards
  };
  const SCase cases[] = {{"appended", ">>", old}, {"replaced", ">", ""}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("out.txt", old);
    // 64 blocks are far less than the result, which is written as it is walked.
    const SCliRun run = RunShell("ulimit -f 64 && \"$GRINMARK_CLI\" smile in.txt " +
                                 std::string(c.redirect) + " out.txt");
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(run.err.find("grinmark-cli: standard output: cannot write: "), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFile("out.txt"), c.left);
  }
  // Without the limit the same run writes it all.
  const SCliRun run = RunShell("\"$GRINMARK_CLI\" smile in.txt >> out.txt");
  EXPECT_EQ(run.exit, 0) << run.err;
  EXPECT_GT(ReadFile("out.txt").size(), std::size_t(64) << 10);
}

}  // namespace
}  // namespace grinmark::testing
