// grinmark-cli as a program: its command line, exit codes, messages, output
// files and encodings, against what the libraries give in this process.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "encoding/cp932_codec.h"
#include "engine/mode_file_loader.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"
#include "engine/texts.h"
#include "tests/cli/cli_fixture.h"
#include "tests/encoding/named_encoding.h"
#include "tests/expect_throw_message.h"
#include "transforms/selection_effects.h"

namespace grinmark::testing {
namespace {

const std::string kPeriod = "。";
const std::string kBang = "！";
const std::string kEmoji = "📙";
const std::string kBom = "\xEF\xBB\xBF";

// Messages are kept without their final newline so that they can be composed; this adds the one
// that the program ends them with.
std::string Line(const std::string& text) { return text + "\n"; }

// The message for an input name of more than limit bytes.
std::string TooLarge(const std::string& name, std::size_t limit) {
  // The name is the one given on the command line, or "-" for standard input. The first half comes
  // from the library's texts, so only the advice about --limit is spelled out here.
  return "grinmark-cli: " + name + ": " + texts::kFileTooLarge +
         " The file holds more than --limit " + std::to_string(limit) +
         " bytes; give a larger --limit or none.";
}

// Writes the four-byte form of UTF-8 only, so cp must lie from U+10000 to U+10FFFF; a smaller one
// would give an overlong, invalid sequence. U+20000 gives F0 A0 80 80: nothing is left after the
// shift by 18, the shift by 12 leaves 0x20, and the last two groups are 0.
std::string Utf8OfCodePoint(char32_t cp) {
  std::string s;
  s += static_cast<char>(0xF0 | (cp >> 18));
  s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

// The message that decoding bytes as choice fails with.
std::string DecodeFailure(const std::string& bytes, const CFileEncoding* choice) {
  // The expected wording is taken from the library in this process, so the tests check that the
  // program passes it on unchanged. A null choice goes with a run that has no --encoding. If
  // nothing is thrown, the empty result makes the caller's comparison fail as well.
  const auto error = ExpectThrows<CEncodingError>([&] { CEncodedText::FromFile(bytes, choice); });
  return error ? error->what() : std::string();
}

// --- Command line

// Command lines that are usage errors, and what the error says.
struct SMalformedLine {
  // The arguments exclude the program name, and the message excludes the "grinmark-cli: " prefix
  // and the usage line, which the test adds to each row.
  std::vector<std::string> args;
  std::string message;
};
// The test creates none of the files named here, so a row passes only if the fault in the line is
// reported ahead of a missing file. Number rows sit just outside their range: 4294967296 is one
// more than 32 bits hold, and 101 is one more than the highest frequency. "-1" after --seed is
// read as its value, not as an option.
const SMalformedLine kMalformedLines[] = {
    {{}, "no subcommand given"},
    {{"--seed", "1"}, "no subcommand given"},
    {{"grin"}, "unknown subcommand 'grin'"},
    {{"smile", "--bogus"}, "unknown option '--bogus'"},
    {{"smile", "--seed"}, "--seed wants a value"},
    {{"smile", "--seed", "-1"}, "--seed wants a whole number from 0 to 4294967295, not '-1'"},
    {{"smile", "--seed=4294967296"},
     "--seed wants a whole number from 0 to 4294967295, not '4294967296'"},
    {{"smile", "--limit", "1k"}, "--limit wants a whole number from 0 to 2147483647, not '1k'"},
    {{"smile", "--frequency", "101"}, "--frequency wants a whole number from 0 to 100, not '101'"},
    {{"smile", "--encoding", "latin1"},
     "--encoding wants cp932, utf-8, utf-16le, utf-16be, euc-jp, iso-2022-jp or auto (or an "
     "alias), not 'latin1'"},
    {{"smile", "--to", "auto"},
     "--to wants cp932, utf-8, utf-16le, utf-16be, euc-jp, iso-2022-jp (or an alias), not "
     "'auto'"},
    {{"smile", "--line-ends", "cr"}, "--line-ends wants auto, crlf or lf, not 'cr'"},
    {{"smile", "--html-cut=1"}, "--html-cut takes no value"},
    {{"html", "--frequency", "5"}, "--frequency does not apply to html"},
    {{"mask", "--places", "p"}, "--places does not apply to mask"},
    {{"smile", "--range", "0:1"}, "--range does not apply to smile"},
    {{"reverse", "--range", "5:2"}, "--range wants A:B with byte offsets A <= B, not '5:2'"},
    {{"reverse", "--range", "5"}, "--range wants A:B with byte offsets A <= B, not '5'"},
    {{"mask", "--zenkaku", kEmoji}, "--zenkaku '" + kEmoji + "' has no Shift_JIS form"},
    {{"smile", "a", "b"}, "2 input files need -d DIR or --in-place to say where their results go"},
    {{"smile", "--jobs", "0"}, "--jobs wants a whole number from 1 to 1024, not '0'"},
    // Outputs that cannot go together, and inputs that they cannot take.
    {{"smile", "--places", "-"},
     "--places - would mix the places into the text on standard output; give -o FILE or "
     "--places FILE"},
    {{"smile", "-d", "out", "--in-place", "a"}, "-d and --in-place exclude each other"},
    {{"smile", "-d", "out", "-o", "x", "a"}, "-o does not go with -d"},
    {{"smile", "--in-place", "--places", "p", "a"}, "--places does not go with --in-place"},
    {{"smile", "--in-place", "a", "-"}, "--in-place takes named files, not standard input"},
    {{"smile", "-d", "out"}, "-d takes named files, not standard input"},
    {{"smile", "-d", "out", "x/a.txt", "y/a.txt"},
     "'x/a.txt' and 'y/a.txt' would both be written to 'out/a.txt'"},
    {{"html", "-d", "out", "sub/.."}, "-d takes files, not 'sub/..'"},
    {{"reverse", "--in-place", "a.txt", "./a.txt"},
     "'a.txt' and './a.txt' name one file, which --in-place would replace twice"},
    // After "=" the value is what follows it, even nothing; a switch takes none at all.
    {{"smile", "--seed=", "5"}, "--seed wants a whole number from 0 to 4294967295, not ''"},
    {{"smile", "--places=", "p"}, "--places wants a file name"},
    {{"smile", "--html-cut="}, "--html-cut takes no value"},
    {{"smile", "--html-cut=true"}, "--html-cut takes no value"},
    // The first fault in the line is the one reported.
    {{"html", "--frequency"}, "--frequency does not apply to html"},
    {{"smile", "--bogus", "--seed", "x"}, "unknown option '--bogus'"},
    {{"smile", "a", "b", "--bogus"}, "unknown option '--bogus'"},
    {{"smile", "a", "--", "-x"},
     "2 input files need -d DIR or --in-place to say where their "
     "results go"},
};

TEST_F(CliTest, MalformedCommandLinesAreUsageErrors) {
  for (const SMalformedLine& c : kMalformedLines) {
    const SCliRun run = Run(c.args);
    EXPECT_EQ(run.exit, 64) << c.message;
    // The whole of standard error is compared, so a second message or a missing usage line fails
    // the test too.
    EXPECT_EQ(run.err, "grinmark-cli: " + c.message + "\n" + kUsageLine);
    EXPECT_EQ(run.out, "");
  }
}

// The input must be read before these faults can be found, yet they count as usage errors with
// exit 64, not as input errors with exit 1.
TEST_F(CliTest, RangesMustLieOnCharacterBoundariesWithinTheInput) {
  const std::string offBoundaries = " does not lie on character boundaries of the ";
  const std::string pastEnd = " goes beyond the end of the ";
  struct SCase {
    std::string input;
    std::string encoding;
    std::string range;
    std::string fault;  // offBoundaries or pastEnd
    // The size is in bytes of the input as given, before decoding and with the byte-order mark
    // counted: the mark plus "ab" is 5.
    std::string size;
  };
  // Offsets count bytes in the input's own encoding. "あい" is 6 bytes in UTF-8, with boundaries at
  // 0, 3 and 6, so 1:3 starts inside the first character; in cp932 it is 4 bytes, with boundaries
  // at 0, 2 and 4, so 1:2 does. In 5:6 even the start is past the end of the 4 bytes.
  const SCase cases[] = {
      {"あい", "utf-8", "1:3", offBoundaries, "6"},              // inside あ
      {kBom + "ab", "utf-8", "1:4", offBoundaries, "5"},         // inside the byte-order mark
      {"\x82\xA0\x82\xA2", "cp932", "1:2", offBoundaries, "4"},  // between the bytes of あ
      {"あい", "utf-8", "0:7", pastEnd, "6"},
      {"あい", "utf-8", "1:100000", pastEnd, "6"},  // past the end wins over inside あ
      {"\x82\xA0\x82\xA2", "cp932", "2:5", pastEnd, "4"},
      {"\x82\xA0\x82\xA2", "cp932", "5:6", pastEnd, "4"},
  };
  for (const SCase& c : cases) {
    const SCliRun run = Run({"reverse", "--encoding", c.encoding, "--range", c.range}, c.input);
    EXPECT_EQ(run.exit, 64) << c.range;
    // For the first row this reads "--range 1:3 does not lie on character boundaries of the 6-byte
    // input", followed by the usage line.
    EXPECT_EQ(run.err,
              "grinmark-cli: --range " + c.range + c.fault + c.size + "-byte input\n" + kUsageLine);
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(CliTest, HelpAndVersion) {
  // Accepted without a subcommand, although other lines that lack one are usage errors.
  const SCliRun version = Run({"--version"});
  EXPECT_EQ(version.exit, 0);
  EXPECT_EQ(version.out, "grinmark-cli 4.11\n");
  EXPECT_EQ(version.err, "");

  const SCliRun help = Run({"mask", "--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_EQ(help.err, "");
  // Only key words are looked for, so the help can be reworded freely. Help asked for after "mask"
  // still has to name the other subcommands.
  for (const char* word : {"usage:", "smile", "mask", "delete", "reverse", "html", "--range A:B",
                           "byte-order", "--limit BYTES", "64 usage error"}) {
    EXPECT_NE(help.out.find(word), std::string::npos) << word;
  }
}

// --- Input

TEST_F(CliTest, InputErrorsExitWithOne) {
  // A directory can be opened on some systems and fails only when read, so it needs a case of its
  // own beside the missing file.
  std::filesystem::create_directory(Path("folder"));
  std::string standInsRunOut;
  for (char32_t cp = 0x20000; cp < 0x20000 + 4000; ++cp) standInsRunOut += Utf8OfCodePoint(cp);
  // The literal is split because a hex escape takes in all the hex digits that follow: "\xFFcd"
  // would be read as one escape that is too large for a char.
  const std::string invalidUtf8 =
      "ab\xFF"
      "cd";
  struct SCase {
    std::vector<std::string> args;
    std::string input;
    std::string err;
  };
  // The limit rows are one byte over: 11 bytes against 10, and 1 byte against 0. The system errors
  // use strerror so that the expectation follows the C library's wording. Invalid UTF-8 is an
  // error here because --encoding names utf-8 explicitly.
  const SCase cases[] = {
      {{"reverse", "missing.txt"},
       "",
       "grinmark-cli: missing.txt: " + std::string(std::strerror(ENOENT))},
      {{"reverse", "folder"}, "", "grinmark-cli: folder: " + std::string(std::strerror(EISDIR))},
      {{"reverse", "--limit", "10"}, "0123456789A", TooLarge("-", 10)},
      {{"smile", "--limit=0"}, "a", TooLarge("-", 0)},
      {{"reverse", "--encoding", "utf-8"},
       invalidUtf8,
       "grinmark-cli: -: " + DecodeFailure(invalidUtf8, Named("utf-8"))},
      {{"reverse"}, standInsRunOut, "grinmark-cli: -: " + DecodeFailure(standInsRunOut, nullptr)},
  };
  for (const SCase& c : cases) {
    const SCliRun run = Run(c.args, c.input);
    EXPECT_EQ(run.exit, 1) << c.err;
    // Unlike a usage error, an input error ends after its message, with no usage line.
    EXPECT_EQ(run.err, Line(c.err));
    EXPECT_EQ(run.out, "");
  }
}

// Together with the 11-byte case above this fixes the limit as inclusive: 10 bytes pass --limit
// 10.
TEST_F(CliTest, InputOfExactlyTheLimitIsAccepted) {
  WriteFile("in.txt", "0123456789");
  // The three ways to name the input are a file, "-" for standard input, and nothing, which means
  // standard input too. The same ten bytes are supplied both ways, so one expected result serves
  // all three.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"reverse", "--limit", "10", "in.txt"},
        std::vector<std::string>{"reverse", "--limit", "10", "-"},
        std::vector<std::string>{"reverse", "--limit", "10"}}) {
    const SCliRun run = Run(args, "0123456789");
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.out, "9876543210");
    EXPECT_EQ(run.err, "");
  }
}

// Derives the LF form of an expected page from its CRLF form. It drops carriage returns that stand
// alone as well, such as the extra one after </head>.
std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST_F(CliTest, InputsOfEveryKindReadAlike) {
  // A regular file is mapped, standard input from one too; a pipe, an empty
  // file and the system's files that give their size as 0 are read.
  const std::string text = "晴れ。\n" + std::string(10000, 'a') + "雨。";
  WriteFile("in.txt", text);
  WriteFile("empty.txt", "");
  // The file is read up to its end instead of being sized first, since the kernel reports its size
  // as 0. A program that trusted that size would take it for empty.
  std::ifstream version("/proc/version", std::ios::binary);
  const std::string system((std::istreambuf_iterator<char>(version)),
                           std::istreambuf_iterator<char>());
  // In the shell cases further down, path holds a whole command line and input stays unused.
  struct SCase {
    std::string path;
    std::string input;
    std::string out;
    std::string err;
  };
  const SCase cases[] = {
      {"in.txt", "", text, ""},
      {"-", text, text, ""},
      {"empty.txt", "", "", ""},
      {"/proc/version", "", system, ""},
  };
  for (const SCase& c : cases) {
    // With frequency 0 and no return-code handling smile changes nothing, so the output shows
    // exactly which bytes were read.
    const SCliRun run = Run({"smile", "--frequency=0", "--no-return-code", c.path}, c.input);
    EXPECT_EQ(run.exit, 0) << c.path;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two texts of about 10,000 bytes;
    // the larger comparisons below do the same.
    EXPECT_TRUE(run.out == c.out) << c.path;
    EXPECT_EQ(run.err, "");
  }
  // Standard input as a pipe, as a file, and as a file that something read a
  // part of before (the rest is the input).
  const std::string smile = "\"$GRINMARK_CLI\" smile --frequency=0 --no-return-code";
  // In the last case dd consumes 7 bytes: two characters of 3 bytes and the first byte of "。". The
  // program must go on from the file's current position, even if it maps the file, and so starts
  // with two stray continuation bytes. Without --encoding these pass through with a warning at
  // offset 0, and the run still succeeds.
  const SCase shells[] = {
      {"cat in.txt | " + smile, "", text, ""},
      {smile + " < in.txt", "", text, ""},
      // The rest starts inside "。": UTF-8 but for its first two bytes.
      {"{ dd bs=7 count=1 of=/dev/null 2>/dev/null; " + smile + "; } < in.txt", "", text.substr(7),
       "grinmark-cli: -: UTF-8 として正しくないバイトをそのまま通しました（最初は"
       "オフセット 0）。\n"},
  };
  for (const SCase& c : shells) {
    const SCliRun run = RunShell(c.path);
    EXPECT_EQ(run.exit, 0) << c.path;
    EXPECT_TRUE(run.out == c.out) << c.path;
    EXPECT_EQ(run.err, c.err) << c.path;
  }
  // One byte less than the file's size is enough to have the file refused, so the limit holds for
  // a regular file as it does for standard input.
  const SCliRun tooLarge = Run({"reverse", "--limit", std::to_string(text.size() - 1), "in.txt"});
  EXPECT_EQ(tooLarge.exit, 1);
  EXPECT_EQ(tooLarge.err, Line(TooLarge("in.txt", text.size() - 1)));
  EXPECT_EQ(tooLarge.out, "");
}

// --- smile

TEST_F(CliTest, SmileGivesWhatTheEngineGives) {
  if (!HasCorpus()) GTEST_SKIP() << "no corpus at " << GRINMARK_CORPUS_DIR;
  struct SCase {
    std::string file;
    // Null stands for a run in which the encoding is detected; EncodingArg turns either kind into
    // the value of --encoding.
    const CFileEncoding* choice;
    SSmileSettings settings;
    std::string prefix;  // put in front of the file's bytes
  };
  // The rows vary the encoding, the line ends, the cuts and the seed. Putting a byte-order mark in
  // front of the same UTF-8 text checks detection by the mark, and the seed 4000000000 is too
  // large for a signed 32-bit number.
  const SCase cases[] = {
      {"sjis/127_rashomon.txt", nullptr, {.seed = 1}, ""},
      {"utf8/127_rashomon.utf8.txt", Named("utf-8"), {.seed = 2}, ""},
      {"utf8/127_rashomon.utf8.txt", nullptr, {.seed = 3}, kBom},
      {"utf8/624_sangetsuki.gaiji-unicode.lf.utf8.txt", nullptr, {.seed = 4, .frequency = 100}, ""},
      {"utf8/emoji-ja_README.md", nullptr, {.seed = 5, .frequency = 100}, ""},
      {"html/53613_44255_reichi.html", nullptr, {.seed = 6, .htmlCut = true}, ""},
      {"csrc/xyzzy_lisp.crlf.h",
       Named("cp932"),
       {.seed = 7, .cppCut = true, .returnCode = false},
       ""},
      {"sjis/773_kokoro.txt", nullptr, {.seed = 4000000000u, .frequency = 100}, ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string input = c.prefix + CorpusFile(c.file);
    WriteFile("in", input);
    std::string places;
    // The engine runs here on the same bytes and settings as the program, and also fills in the
    // list of places that the --places file must match.
    const std::string expected = EngineSmile(input, c.choice, c.settings, &places);
    std::vector<std::string> args = SmileArgs(c.settings);
    args.insert(args.end(), {"--encoding", EncodingArg(c.choice), "--places", "places", "in"});
    const SCliRun run = Run(args);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out == expected) << "output differs from the engine's";
    // Guards against a case that passes because nothing was replaced on either side.
    EXPECT_NE(run.out, input);
    EXPECT_EQ(ReadFile("places"), places);
    EXPECT_EQ(CountOf(run.out, kEmoji), CountOf(input, kEmoji));
    // The mark must come out exactly when it went in, neither dropped nor added.
    EXPECT_EQ(run.out.starts_with(kBom), input.starts_with(kBom));
  }
}

TEST_F(CliTest, BigTextsGiveWhatTheEngineGives) {
  // Big enough to be converted in pieces on several threads both ways.
  if (!HasCorpus()) GTEST_SKIP() << "no corpus at " << GRINMARK_CORPUS_DIR;
  // The mark is written once, in front of the repeated text; the loop then stops at the first copy
  // that reaches 3 MiB.
  std::string input = kBom;
  while (input.size() < (3u << 20)) input += CorpusFile("utf8/773_kokoro.utf8.txt");
  input += CorpusFile("utf8/emoji-ja_emoji_ja.json");
  WriteFile("in.txt", input);
  // The pass gets half the limit, so four times the input leaves it room for a result twice as
  // long as the input, enough for replacements at frequency 100.
  const SSmileSettings settings{.seed = 3, .frequency = 100, .limit = 4 * input.size()};
  std::string places;
  const std::string expected = EngineSmile(input, nullptr, settings, &places);

  std::vector<std::string> args = SmileArgs(settings);
  args.insert(args.end(), {"-o", "out.txt", "in.txt"});
  const SCliRun toFile = Run(args);
  EXPECT_EQ(toFile.exit, 0);
  EXPECT_EQ(toFile.err, "");
  EXPECT_TRUE(ReadFile("out.txt") == expected);

  // The second run writes to standard output and lists the places as well, so both output routes
  // are held against the same expected text.
  args = SmileArgs(settings);
  args.insert(args.end(), {"--places", "places", "in.txt"});
  const SCliRun withPlaces = Run(args);
  EXPECT_EQ(withPlaces.exit, 0);
  EXPECT_TRUE(withPlaces.out == expected);
  EXPECT_TRUE(ReadFile("places") == places);
  EXPECT_NE(expected, input);

  // Through a pipe, read in a buffer that grows several times over.
  std::string command = "cat in.txt | \"$GRINMARK_CLI\"";
  // The arguments are joined without quotes, so SmileArgs must not give any that the shell would
  // split or expand.
  for (const std::string& arg : SmileArgs(settings)) command += " " + arg;
  const SCliRun piped = RunShell(command);
  EXPECT_EQ(piped.exit, 0);
  EXPECT_EQ(piped.err, "");
  EXPECT_TRUE(piped.out == expected);
}

TEST_F(CliTest, MemoryFollowsTheInputNotTheLimit) {
#if defined(__SANITIZE_ADDRESS__)
  // GCC announces the sanitizer by this macro, while Clang answers through __has_feature. That
  // test needs an #if of its own, because a compiler without __has_feature could not parse it in a
  // shared condition.
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
#endif
  // The largest limit leaves the pass room for 1 GiB; the run may reserve
  // only what the input calls for.
  const std::string text = "吾輩は猫である。名前はまだ無い。\n" + std::string(14000, 'a') + "、";
  WriteFile("in.txt", text);
  // This is 2147483647, the highest value that --limit accepts, of which the pass may use half.
  const SSmileSettings settings{.limit = 2147483647};
  // ulimit -v counts KiB, so the run has about 390 MiB of address space, far less than the 1 GiB
  // that half the limit comes to. The && keeps the program from running unconstrained if the shell
  // cannot set the limit.
  std::string command = "ulimit -v 400000 && \"$GRINMARK_CLI\"";
  for (const std::string& arg : SmileArgs(settings)) command += " " + arg;
  const SCliRun run = RunShell(command + " < in.txt");
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out == EngineSmile(text, nullptr, settings));
}

TEST_F(CliTest, TheSeedReproducesASmileRun) {
  if (!HasCorpus()) GTEST_SKIP() << "no corpus at " << GRINMARK_CORPUS_DIR;
  const std::string input = CorpusFile("sjis/127_rashomon.txt");
  const SCliRun first = Run({"smile", "--seed", "42"}, input);
  const SCliRun again = Run({"smile", "--seed", "42"}, input);
  // A neighbouring seed must give another text; otherwise the equality above could hold for a
  // program that ignores --seed.
  const SCliRun other = Run({"smile", "--seed", "43"}, input);
  EXPECT_TRUE(first.out == again.out);
  EXPECT_FALSE(first.out == other.out);

  // Without --seed every run draws a fresh seed, which -v shows and --seed repeats.
  const SCliRun fresh = Run({"smile", "-v"}, input);
  // The long spelling of -v is tried here as well. The two outputs differ only if the runs drew
  // different seeds.
  const SCliRun fresher = Run({"smile", "--verbose"}, input);
  EXPECT_FALSE(fresh.out == fresher.out);
  // An assertion, because the substr below relies on it: on a message shorter than the prefix it
  // would throw.
  ASSERT_TRUE(fresh.err.starts_with("grinmark-cli: seed ") && fresh.err.ends_with("\n"))
      << fresh.err;
  // The prefix "grinmark-cli: seed " is 19 characters, and the newline makes 20 that are not part
  // of the number. "grinmark-cli: seed 42\n" is 22 characters long, so 2 are taken from position
  // 19.
  const std::string seed = fresh.err.substr(19, fresh.err.size() - 20);
  EXPECT_TRUE(fresh.out == Run({"smile", "--seed", seed}, input).out) << seed;
  // Ties the seed shown to the engine too, and shows that a run without --limit behaves as
  // kNoLimit.
  EXPECT_TRUE(fresh.out == EngineSmile(input, nullptr,
                                       {.seed = static_cast<std::uint32_t>(std::stoul(seed)),
                                        .limit = kNoLimit}));
}

TEST_F(CliTest, SmileModeFiles) {
  struct SCase {
    std::string name;
    std::string modeFile;
    int exit;
    std::string out;
    std::string places;
    std::string err;
  };
  const SCase cases[] = {
      {"UTF-8 file", "c ok\nr " + kPeriod + " " + kBang + "\n", 0, "晴れ！雨！", "6 3\n12 3\n", ""},
      {"Shift_JIS file", "r \x81\x42 \x81\x49\r\n", 0, "晴れ！雨！", "6 3\n12 3\n", ""},
      {"bad line", "c x\n\nR a b\n", 2, "", "",
       "grinmark-cli: m.sml: "
       "第3行で読み込みエラーが起きました。設定ファイルのロードに失敗しました。"
       " Correct line 3 of the smile-mode file.\n"},
      {"no Shift_JIS form", "r " + kPeriod + " " + kEmoji + "\n", 2, "", "",
       "grinmark-cli: m.sml: "
       "第1行で読み込みエラーが起きました。設定ファイルのロードに失敗しました。"
       " Correct line 1 of the smile-mode file.\n"},
      // A file without rules changes nothing, and says so.
      {"empty file", "", 0, "晴れ。雨。", "",
       "grinmark-cli: m.sml: holds no rules; the text is written as it is\n"},
      {"blank and comment lines", "\n\r\nc x\n\n", 0, "晴れ。雨。", "",
       "grinmark-cli: m.sml: holds no rules; the text is written as it is\n"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("m.sml", c.modeFile);
    // Removes what an earlier case left, so that the checks below are about this run alone.
    std::filesystem::remove(Path("places"));
    const SCliRun run =
        Run({"smile", "--frequency", "100", "--mode", "m.sml", "--places=places"}, "晴れ。雨。");
    EXPECT_EQ(run.exit, c.exit);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    if (c.exit == 0) {
      // A run without rules still writes the places file, empty; only a failed run leaves none.
      EXPECT_EQ(ReadFile("places"), c.places);
    } else {
      EXPECT_FALSE(std::filesystem::exists(Path("places")));
    }
  }
}

// Paths that cannot be read, or that the loader will not read: a pipe without
// a writer and an endless device are refused at once.
TEST_F(CliTest, UnreadableSmileModeFilesAreRefused) {
  std::filesystem::create_directory(Path("folder.sml"));
  // Opening a pipe for reading normally waits for a writer, so a loader that opened this one
  // plainly would hang the test.
  ASSERT_EQ(::mkfifo(Path("pipe.sml").c_str(), 0600), 0);
  std::ofstream(Path("huge.sml")).close();
  // Extending the file to one byte over the maximum avoids writing 64 MiB of content.
  std::filesystem::resize_file(Path("huge.sml"), CModeFileLoader::kMaxModeFileBytes + 1);
  WriteFile("out.txt", "old");
  for (const auto& [file, reason] :
       {std::pair<std::string, std::string>{"none.sml", std::strerror(ENOENT)},
        {"folder.sml", std::strerror(EISDIR)},
        {"pipe.sml", "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {"huge.sml", "larger than 64 MiB, the most that a smile-mode file may hold"}}) {
    // Naming an existing output file lets each case also show that a mode file which fails to load
    // leaves that file as it was.
    const SCliRun unreadable = Run({"smile", "--mode", file, "-o", "out.txt"}, "晴れ。");
    EXPECT_EQ(unreadable.exit, 2);
    EXPECT_EQ(unreadable.err, "grinmark-cli: " + file + ": " + texts::kModeLoadFailed + " (" +
                                  reason + ") Give --mode a readable smile-mode file.\n");
    EXPECT_EQ(unreadable.out, "");
    EXPECT_EQ(ReadFile("out.txt"), "old");
  }
}

TEST_F(CliTest, CapacitiesDeriveFromTheLimit) {
  // The rule doubles the text: "。" is 2 bytes in Shift_JIS and its replacement is 4. The results
  // below therefore need a capacity of exactly 4.
  WriteFile("m.sml", "r " + kPeriod + " " + kBang + kBang + "\n");
  struct SCase {
    std::vector<std::string> args;
    std::string input;
    int exit;
    std::string out;
  };
  const std::string pastHalf = std::string("grinmark-cli: -: ") + texts::kCapacityExceeded +
                               " The result would pass half of --limit 7; give a larger --limit "
                               "or none.\n";
  const std::string pastThrice = std::string("grinmark-cli: -: ") + texts::kCapacityExceeded +
                                 " The result would pass three times --limit 60; give a larger "
                                 "--limit or none.\n";
  // Halving drops the remainder, so limits 8 and 9 both give 4 and limit 7 gives 3. Turning "a\nb"
  // into "a\r\nb" makes 4 bytes of 3, which --limit=4 just allows. For the page --limit=60 gives
  // 180: "a" makes 154 and fits, while five quotes make 153 + 30 = 183 and do not.
  const SCase cases[] = {
      // The pass gets half the limit, rounded down: 4 bytes fit, 3 do not.
      {{"smile", "--frequency=100", "--mode=m.sml", "--limit=8"},
       "\x81\x42",
       0,
       "\x81\x49\x81\x49"},
      {{"smile", "--frequency=100", "--mode=m.sml", "--limit=9"},
       "\x81\x42",
       0,
       "\x81\x49\x81\x49"},
      {{"smile", "--frequency=100", "--mode=m.sml", "--limit=7"}, "\x81\x42", 3, ""},
      // The line-end filter gets the whole limit.
      {{"smile", "--frequency=0", "--limit=4", "--line-ends=crlf"}, "a\nb", 0, "a\r\nb"},
      {{"smile", "--frequency=0", "--limit=3"}, "a\nb", 0, "a\nb"},
      // The page gets three times the limit: 153 bytes of frame plus 6 per quote.
      {{"html", "--limit=60"}, "a", 0, ""},
      {{"html", "--limit=60"}, "\"\"\"\"\"", 3, ""},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.args.back());
    const SCliRun run = Run(c.args, c.input);
    EXPECT_EQ(run.exit, c.exit);
    EXPECT_EQ(run.err, c.exit != 3 ? "" : c.args[0] == "smile" ? pastHalf : pastThrice);
    // The page that fits has no expected text in its row, so its output is not compared; its exit
    // code and empty standard error are.
    if (c.exit == 3 || c.args[0] == "smile") {
      EXPECT_EQ(run.out, c.out);
    }
  }
}

// --- Selection effects

TEST_F(CliTest, EffectsOnARange) {
  struct SCase {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  // Masking leaves line ends and both widths of space alone, while deleting keeps line ends and
  // the narrow space but removes the wide one. The range 3:3 is empty and changes nothing.
  // Reversing moves a CRLF as one unit, and 3:9 swaps only the middle two of four characters. The
  // byte-order mark stays in front whether or not the range includes it.
  const SCase cases[] = {
      {{"mask"}, "aあ b\r\n　c", "*● *\r\n　*"},
      {{"mask", "--zenkaku", "■", "--hankaku", "#"}, "aあ", "#■"},
      {{"mask", "--zenkaku", "*"}, "aあ", "*●"},  // a mask of the wrong length is repaired
      {{"mask", "--range", "2:5"}, "abあい", "ab●い"},
      {{"mask", "--range", "0:1"}, "a" + kEmoji, "*" + kEmoji},
      {{"mask", "--encoding", "cp932"},
       "\x82\xA0"
       "a",
       "\x81\x9C*"},
      {{"delete"}, "aあ b\r\n　c", " \r\n"},
      {{"delete", "--range", "0:1"}, "ab", "b"},
      {{"delete", "--range", "3:3"}, "あい", "あい"},
      {{"reverse"}, "ab\r\ncd", "dc\r\nba"},
      {{"reverse"}, "a" + kEmoji + "b", "b" + kEmoji + "a"},
      {{"reverse", "--range", "3:9"}, "あいうえ", "あういえ"},
      {{"reverse", "--range", "0:5"}, kBom + "ab", kBom + "ba"},
      {{"reverse", "--range", "3:5"}, kBom + "ab", kBom + "ba"},
      {{"reverse", "--encoding", "cp932", "--range", "1:5"},
       "x\x82\xA0\x82\xA2y",
       "x\x82\xA2\x82\xA0y"},
  };
  for (const SCase& c : cases) {
    std::vector<std::string> args = c.args;
    // Frequency 100 makes mask and delete act on all the characters they may touch, so the results
    // need no seed. Reverse involves no chance and is run without the option.
    if (args[0] != "reverse") args.insert(args.end(), {"--frequency", "100"});
    const SCliRun run = Run(args, c.input);
    EXPECT_EQ(run.exit, 0) << c.input;
    EXPECT_EQ(run.out, c.out) << c.input;
    EXPECT_EQ(run.err, "");
  }
}

// Masks and replacements that are user-defined characters come out as
// themselves beside a character that needed a stand-in (U+20000 takes the code
// of U+E000 when nothing else holds it).
TEST_F(CliTest, UserDefinedMasksAndRulesStayApartFromStandIns) {
  const std::string rare = "\xF0\xA0\x80\x80", userE000 = "\xEE\x80\x80";
  WriteFile("m.sml", "r あ " + userE000 + "\n");
  // The range 4:10 skips the 4 bytes of the rare character and covers the two 3-byte ones after
  // it. The rare character must come back as itself and not as U+E000, although the mask or the
  // replacement uses that code.
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  } cases[] = {
      {{"mask", "--zenkaku", userE000, "--range", "4:10"},
       rare + "あい",
       rare + userE000 + userE000},
      {{"smile", "--mode", "m.sml"}, rare + "あ", rare + userE000},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--frequency", "100"});
    const SCliRun run = Run(args, c.input);
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }

  // Every user-defined code taken by a stand-in: a mask that needs one is
  // refused, and the output file stays as it was.
  std::string full;
  for (char32_t cp = 0x20000; cp < 0x20000 + 1880; ++cp) {
    full += {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 0x3F)),
             static_cast<char>(0x80 | (cp >> 6 & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
  }
  WriteFile("out.txt", "old");
  const SCliRun refused = Run({"mask", "--zenkaku", userE000, "-o", "out.txt"}, full);
  EXPECT_EQ(refused.exit, 1);
  EXPECT_EQ(refused.err,
            "grinmark-cli: -: Shift_JIS で表せない文字が多すぎます（1880 "
            "種類。外字で代わりに表せるのは 1879 種類までです）。\n");
  EXPECT_EQ(ReadFile("out.txt"), "old");
}

TEST_F(CliTest, RandomEffectsFollowTheSeed) {
  if (!HasCorpus()) GTEST_SKIP() << "no corpus at " << GRINMARK_CORPUS_DIR;
  const std::string input = CorpusFile("utf8/127_rashomon.utf8.txt");
  for (const std::string command : {"mask", "delete"}) {
    // Decoded afresh for each command, since the effects change the text in place.
    CEncodedText encoded = CEncodedText::FromFile(input, nullptr);
    CSmileMode mode;
    mode.SetFrequency(50);
    // The generator starts from the seed passed to the program and is made anew for each command.
    // A draw taken earlier or in another order would shift all the later choices.
    CRandomSource random(9);
    // Has to come before the masks are read, so that Mask gets the repaired ones.
    mode.RepairMasks();
    if (command == "mask")
      Mask(encoded.Text(), mode.Zenkaku(), mode.Hankaku(), mode.Frequency(), random);
    if (command == "delete") RandomDelete(encoded.Text(), mode.Frequency(), random);

    const SCliRun run = Run({command, "--seed", "9", "--frequency", "50"}, input);
    const SCliRun other = Run({command, "--seed", "10", "--frequency", "50"}, input);
    EXPECT_EQ(run.exit, 0);
    // The changed text goes back through the object that decoded it, which holds what is needed to
    // restore the input's encoding.
    EXPECT_TRUE(run.out == encoded.ToFile(encoded.Text())) << command;
    EXPECT_FALSE(run.out == other.out) << command;
  }
}

TEST_F(CliTest, EmojiSurviveTheEffects) {
  if (!HasCorpus()) GTEST_SKIP() << "no corpus at " << GRINMARK_CORPUS_DIR;
  const std::string input = CorpusFile("utf8/emoji-ja_README.md");
  // The counts below rest on this number, so a changed corpus file stops the test here.
  ASSERT_EQ(CountOf(input, kEmoji), 4u);
  WriteFile("in.md", input);

  const SCliRun reversed = Run({"reverse", "-o", "reversed.md", "in.md"});
  EXPECT_EQ(reversed.exit, 0);
  EXPECT_EQ(CountOf(ReadFile("reversed.md"), kEmoji), 4u);
  // Reversing twice must restore the input byte for byte, which also shows that no emoji was split
  // or altered in between.
  EXPECT_TRUE(Run({"reverse", "reversed.md"}).out == input);

  // The byte offset of the first emoji is a character boundary, so it can end the range. All that
  // follows, emoji included, must come out untouched.
  const std::size_t firstEmoji = input.find(kEmoji);
  const SCliRun masked =
      Run({"mask", "--frequency=100", "--range=0:" + std::to_string(firstEmoji), "in.md"});
  EXPECT_EQ(masked.exit, 0);
  EXPECT_TRUE(masked.out.ends_with(input.substr(firstEmoji)));
  EXPECT_NE(masked.out, input);
}

// --- HTML export

TEST_F(CliTest, HtmlPages) {
  // The carriage return doubled after </head> is part of the expected bytes, and tidying it would
  // make the comparisons fail. CHARSET is replaced for each page.
  const std::string head =
      "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
      "charset=CHARSET\">\r\n<title>Untitled</title>\r\n</head>\r\r\n<body>\r\n<pre>\r\n";
  const std::string foot = "\r\n</pre>\r\n</body>\r\n</html>\r\n";
  // Works on a copy of the header, so the placeholder is still there for the next page. The search
  // is case-sensitive and passes over the lower-case "charset=" in front of it.
  const auto page = [&](const std::string& charset, const std::string& body) {
    std::string header = head;
    header.replace(header.find("CHARSET"), 7, charset);
    return header + body + foot;
  };
  struct SCase {
    std::vector<std::string> args;
    std::string input;
    std::string out;
  };
  // Where CRLF, CR and LF are mixed, the lone LF becomes CRLF and the lone CR stays. Plain ASCII
  // is labelled x-sjis. The label follows the encoding written, not the one read: with --to euc-jp
  // the bytes 90 B0 become C0 B2 and the page says euc-jp.
  const SCase cases[] = {
      {{"html"},
       "a<b>&\"c\"\r\nd\re\nf",
       page("x-sjis", "a&lt;b&gt;&amp;&quot;c&quot;\r\nd\re\r\nf")},
      {{"html"}, "\x90\xB0\x82\xEA", page("x-sjis", "\x90\xB0\x82\xEA")},
      {{"html", "--line-ends=crlf"},
       "晴れ<" + kEmoji + ">\n",
       page("utf-8", "晴れ&lt;" + kEmoji + "&gt;\r\n")},
      {{"html", "--encoding", "utf-8"}, "", page("utf-8", "")},
      {{"html", "--encoding", "cp932"}, "", page("x-sjis", "")},
      // Lone LF line ends give a page with LF line ends, header and footer included.
      {{"html"}, "a\nb\n", WithoutCr(page("x-sjis", "a\r\nb\r\n"))},
      {{"html", "--to", "euc-jp"}, "\x90\xB0\r\n", page("euc-jp", "\xC0\xB2\r\n")},
  };
  for (const SCase& c : cases) {
    const SCliRun run = Run(c.args, c.input);
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

// --- Encodings

TEST_F(CliTest, Utf8RoundTripsAndMatchesTheShiftJisRun) {
  if (!HasCorpus()) GTEST_SKIP() << "no corpus at " << GRINMARK_CORPUS_DIR;
  const std::string utf8 = CorpusFile("utf8/127_rashomon.utf8.txt");
  const std::string sjis = CorpusFile("sjis/127_rashomon.txt");
  const SCliRun unchanged = Run({"smile", "--encoding", "utf-8", "--frequency", "0"}, utf8);
  EXPECT_EQ(unchanged.exit, 0);
  EXPECT_TRUE(unchanged.out == utf8);

  for (const char* seed : {"1", "77", "4000000000"}) {
    // The same seed must pick the same places in both encodings, so the random draws may depend on
    // the characters and not on their byte lengths.
    const SCliRun fromUtf8 = Run({"smile", "--seed", seed}, utf8);
    const SCliRun fromSjis = Run({"smile", "--seed", seed}, sjis);
    EXPECT_NE(fromUtf8.out, utf8);
    // Converting the Shift_JIS result afterwards must give the UTF-8 result, which puts the
    // replacements themselves under the same comparison.
    EXPECT_TRUE(fromUtf8.out == CCp932Codec::Instance().Cp932ToUtf8(fromSjis.out)) << seed;
  }
}

TEST_F(CliTest, Cp932PassesEveryByteThrough) {
  std::string bytes;
  // The second round gives 0xFF a successor, 0x00, so a lead byte at the end of the first round is
  // tried with something after it.
  for (int round = 0; round < 2; ++round) {
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  }
  const SCliRun smiled =
      Run({"smile", "--encoding", "cp932", "--frequency", "0", "--no-return-code"}, bytes);
  EXPECT_EQ(smiled.exit, 0);
  EXPECT_TRUE(smiled.out == bytes);

  // These are the bytes 0x80 to 0xFF of the first round. None of them is markup or a line end, so
  // the page must carry them without escapes or changes.
  const std::string high = bytes.substr(0x80, 0x80);
  const SCliRun page = Run({"html", "--encoding", "cp932"}, high);
  EXPECT_NE(page.out.find("charset=x-sjis"), std::string::npos);
  EXPECT_NE(page.out.find("<pre>\r\n" + high + "\r\n</pre>"), std::string::npos);
}

// --- Output files

TEST_F(CliTest, AFailedRunLeavesTheOutputUntouched) {
  WriteFile("out.txt", "old");
  WriteFile("m.sml", "R a b\n");
  struct SCase {
    std::vector<std::string> args;
    int exit;
  };
  // With --limit=3 the 3 bytes of "。" are accepted as input, but half the limit is 1 byte and the
  // pass runs out of room. In the last row only the places file cannot be written, so the main
  // output must not be replaced before that is known.
  const SCase cases[] = {
      {{"smile", "--frequency=100", "--limit=3", "-o", "out.txt"}, 3},
      {{"smile", "--mode", "m.sml", "-o", "out.txt"}, 2},
      {{"reverse", "-o", "out.txt", "missing.txt"}, 1},
      {{"smile", "-o", "out.txt", "--places", "no/such/folder/places"}, 1},
  };
  for (const SCase& c : cases) {
    const SCliRun run = Run(c.args, "。");
    EXPECT_EQ(run.exit, c.exit) << run.err;
    EXPECT_EQ(ReadFile("out.txt"), "old");
    // The listing also shows that no temporary file stays behind after a failure.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"m.sml", "out.txt"}));
  }
}

TEST_F(CliTest, OutputReplacesAFileAndWritesOtherKindsDirectly) {
  WriteFile("out.txt", "old");
  ::chmod(Path("out.txt").c_str(), 0640);
  std::filesystem::create_symlink("out.txt", Path("link.txt"));

  // Writing through the link must replace the file it points to. Replacing the link itself would
  // leave out.txt with its old content.
  EXPECT_EQ(Run({"reverse", "-o", "link.txt"}, "abc").exit, 0);
  EXPECT_EQ(ReadFile("out.txt"), "cba");
  EXPECT_TRUE(std::filesystem::is_symlink(Path("link.txt")));
  struct stat st;
  ASSERT_EQ(::stat(Path("out.txt").c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type. The replacement has to take over
  // 0640 from the old file rather than the default mode of a new one.
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  EXPECT_EQ(Run({"reverse", "-o", "new.txt"}, "xy").exit, 0);
  EXPECT_EQ(ReadFile("new.txt"), "yx");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"link.txt", "new.txt", "out.txt"}));

  const SCliRun devnull = Run({"reverse", "-o", "/dev/null"}, "abc");
  EXPECT_EQ(devnull.exit, 0);
  EXPECT_EQ(devnull.out, "");
  // The device must still be a device: replacing it by a regular file, as is done for ordinary
  // outputs, would break it for the whole system.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  // The folder is missing, so the run fails with exit 1 and names the output path, not the input,
  // in its message.
  const SCliRun unwritable = Run({"reverse", "-o", "no/such/out.txt"}, "abc");
  EXPECT_EQ(unwritable.exit, 1);
  EXPECT_EQ(unwritable.err, "grinmark-cli: no/such/out.txt: cannot write: " +
                                std::string(std::strerror(ENOENT)) + "\n");
}

}  // namespace
}  // namespace grinmark::testing
