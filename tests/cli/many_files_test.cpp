// grinmark-cli over several files in one run: -d and --in-place, the seed
// of each file, the pool of --jobs, a run spread over processes by GNU
// parallel, failures of single files, and texts past the desktop's limit.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/file_seed.h"
#include "cli/progress_line.h"
#include "engine/texts.h"
#include "tests/cli/cli_fixture.h"

namespace grinmark::testing {
namespace {

// Small texts of a few sentences, different for every name.
std::string Prose(const std::string& name) {
  std::string text;
  for (int k = 0; k < 40; ++k) text += name + "は晴れます。雨です。なので、\n";
  return text;
}

const std::vector<std::string> kNames = {"a b.txt", "日本語.txt", "c.txt", "d.txt"};

class ManyFilesTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    for (const std::string& name : kNames) WriteFile(name, Prose(name));
  }

  // The arguments of a smile run over every name with -d dir.
  std::vector<std::string> SmileInto(const std::string& dir,
                                     const std::vector<std::string>& extra = {}) const {
    std::vector<std::string> args{"smile", "--seed", "5", "-d", dir};
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), kNames.begin(), kNames.end());
    return args;
  }

  // Expects dir to hold every name smiled with its own seed.
  void ExpectSmiledInto(const std::string& dir) const {
    for (const std::string& name : kNames) {
      SSmileSettings settings{.seed = FileSeed(5, name), .limit = kNoLimit};
      EXPECT_TRUE(ReadFile(dir + "/" + name) == EngineSmile(Prose(name), nullptr, settings))
          << dir << "/" << name;
    }
  }
};

// --- Seeds

TEST(FileSeedTest, MixesTheRunsSeedWithTheHashOfTheName) {
  EXPECT_EQ(Fnv1a32(""), 2166136261u);
  EXPECT_EQ(Fnv1a32("a"), 0xE40C292Cu);
  EXPECT_EQ(Fnv1a32("foobar"), 0xBF9CF968u);
  EXPECT_EQ(Mix32(0), 0u);
  EXPECT_EQ(FileSeed(7, "a"), Mix32(7u ^ 0xE40C292Cu));
  EXPECT_NE(FileSeed(7, "a.txt"), FileSeed(8, "a.txt"));
  EXPECT_NE(FileSeed(7, "a.txt"), FileSeed(7, "b.txt"));
}

// --- One run, a run per file, the pool and GNU parallel give the same files

TEST_F(ManyFilesTest, EachFileGetsTheSameResultInAnyRun) {
  const SCliRun all = Run(SmileInto("out"));
  EXPECT_EQ(all.exit, 0);
  EXPECT_EQ(all.err, "");
  EXPECT_EQ(all.out, "");
  ExpectSmiledInto("out");

  const SCliRun oneJob = Run(SmileInto("serial", {"--jobs", "1"}));
  EXPECT_EQ(oneJob.exit, 0);
  ExpectSmiledInto("serial");
  for (const std::string& name : kNames) {
    const SCliRun single = Run({"smile", "--seed", "5", "-d", "single", name});
    EXPECT_EQ(single.exit, 0) << name;
    // The file's seed alone, without -d, gives the same text on standard output.
    const SCliRun alone = Run({"smile", "--seed", std::to_string(FileSeed(5, name)), name});
    EXPECT_TRUE(alone.out == ReadFile("out/" + name)) << name;
  }
  ExpectSmiledInto("single");
}

TEST_F(ManyFilesTest, GnuParallelGivesWhatOneRunGives) {
  if (std::system("command -v parallel >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "GNU parallel is not installed";
  const SCliRun one = Run(SmileInto("one"));
  ASSERT_EQ(one.exit, 0);
  std::string command =
      "parallel --will-cite -j 3 -n 1 \"$GRINMARK_CLI\" smile --seed 5 -q -d par :::";
  for (const std::string& name : kNames) command += " '" + name + "'";
  const SCliRun spread = RunShell(command);
  EXPECT_EQ(spread.exit, 0) << spread.err;
  for (const std::string& name : kNames) {
    EXPECT_TRUE(ReadFile("par/" + name) == ReadFile("one/" + name)) << name;
  }
}

TEST_F(ManyFilesTest, VerboseShowsTheRunsSeedAndEachFilesSeed) {
  const SCliRun run = Run({"smile", "-v", "--jobs", "1", "-d", "out", "a b.txt", "c.txt"});
  EXPECT_EQ(run.exit, 0);
  ASSERT_TRUE(run.err.starts_with("grinmark-cli: seed ")) << run.err;
  const std::size_t end = run.err.find('\n');
  const auto seed = static_cast<std::uint32_t>(std::stoul(run.err.substr(19, end - 19)));
  EXPECT_EQ(run.err.substr(end + 1),
            "grinmark-cli: a b.txt: seed " + std::to_string(FileSeed(seed, "a b.txt")) +
                "\ngrinmark-cli: c.txt: seed " + std::to_string(FileSeed(seed, "c.txt")) + "\n");
  // The run's seed repeats the run.
  const SCliRun again =
      Run({"smile", "--seed", std::to_string(seed), "-d", "again", "a b.txt", "c.txt"});
  EXPECT_EQ(again.exit, 0);
  EXPECT_TRUE(ReadFile("again/c.txt") == ReadFile("out/c.txt"));
}

// --- In place

TEST_F(ManyFilesTest, InPlaceReplacesEachFileKeepingModeAndLinks) {
  ASSERT_EQ(::chmod(Path("c.txt").c_str(), 0640), 0);
  std::filesystem::create_hard_link(Path("d.txt"), Path("d-link.txt"));
  const SCliRun expected = Run(SmileInto("out"));
  ASSERT_EQ(expected.exit, 0);
  std::vector<std::string> args{"smile", "--seed", "5", "--in-place"};
  args.insert(args.end(), kNames.begin(), kNames.end());
  const SCliRun run = Run(args);
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(run.err, "");
  for (const std::string& name : kNames) EXPECT_TRUE(ReadFile(name) == ReadFile("out/" + name));
  EXPECT_TRUE(ReadFile("d-link.txt") == ReadFile("d.txt"));
  struct stat st;
  ASSERT_EQ(::stat(Path("c.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// --- Failures of single files

TEST_F(ManyFilesTest, AFailingFileIsReportedAndTheOthersAreWritten) {
  WriteFile("bad.txt", "ab\xFF");
  std::filesystem::create_directories(Path("out/d.txt"));  // a folder where a result goes
  const SCliRun run = Run({"smile", "--jobs", "2", "--encoding", "utf-8", "-d", "out/", "a b.txt",
                           "missing.txt", "bad.txt", "c.txt", "d.txt"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_NE(run.err.find("grinmark-cli: missing.txt: " + std::string(std::strerror(ENOENT)) + "\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("grinmark-cli: bad.txt: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("grinmark-cli: out/d.txt: cannot write: "), std::string::npos) << run.err;
  EXPECT_FALSE(ReadFile("out/a b.txt").empty());
  EXPECT_FALSE(ReadFile("out/c.txt").empty());
  EXPECT_FALSE(std::filesystem::exists(Path("out/bad.txt")));
}

// A pipe cannot be replaced in place: refused without opening it (which would
// block), while the other files are still written.
TEST_F(ManyFilesTest, InPlaceRefusesAPipeAndWritesTheOthers) {
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  const std::string before = ReadFile("c.txt");
  const SCliRun run = Run({"smile", "--seed", "5", "--in-place", "pipe", "c.txt"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_NE(run.err.find("grinmark-cli: pipe: not a regular file"), std::string::npos) << run.err;
  EXPECT_NE(ReadFile("c.txt"), before);
}

// The exit code is the highest of the files': here a capacity error (3)
// above an input error (1).
TEST_F(ManyFilesTest, TheExitCodeIsTheHighestOfTheFiles) {
  WriteFile("m.sml", "r 。 ！！！！\n");
  WriteFile("short.txt", "。");
  WriteFile("long.txt", std::string(20, 'a'));
  WriteFile("grows.txt", "。。。");
  const SCliRun run = Run({"smile", "--frequency=100", "--mode=m.sml", "--limit=16", "-d", "out",
                           "short.txt", "long.txt", "grows.txt"});
  EXPECT_EQ(run.exit, 3) << run.err;
  EXPECT_NE(run.err.find("grinmark-cli: long.txt: " + std::string(texts::kFileTooLarge)),
            std::string::npos);
  EXPECT_NE(run.err.find("grinmark-cli: grows.txt: " + std::string(texts::kCapacityExceeded)),
            std::string::npos);
  EXPECT_EQ(ReadFile("out/short.txt"), "！！！！");
}

// --- No limit by default

TEST_F(CliTest, TextsPastTheDesktopsLimitNeedNoLimitOption) {
  std::string big;
  while (big.size() < (std::size_t(2) << 20)) big += Prose("羅生門");
  WriteFile("big.txt", big);
  const SCliRun run = Run({"smile", "--seed", "3", "big.txt"});
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out == EngineSmile(big, nullptr, {.seed = 3, .limit = kNoLimit}));
  // The desktop program's limit is there for the asking.
  const SCliRun limited = Run({"smile", "--seed", "3", "--limit", "1048575", "big.txt"});
  EXPECT_EQ(limited.exit, 1);
  EXPECT_EQ(limited.err, "grinmark-cli: big.txt: " + std::string(texts::kFileTooLarge) +
                             " The file holds more than --limit 1048575 bytes; give a larger "
                             "--limit or none.\n");
}

// --- Progress

// On a terminal (script(1) gives one) a run over several files keeps a
// progress line on standard error while a file is slow to come (a pipe),
// and clears it at the end; -q shows none.
TEST_F(CliTest, AProgressLineShowsOnATerminalUnlessQuiet) {
  if (std::system("command -v script >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "script(1) is not installed";
  WriteFile("a.txt", "晴れ。");
  struct SCase {
    std::string options;
    bool shown;
  };
  for (const SCase& c : {SCase{"", true}, SCase{"-q", false}}) {
    SCOPED_TRACE(c.options);
    const SCliRun run = RunShell(
        "rm -f slow.txt; mkfifo slow.txt || exit 1; "
        "{ exec 3> slow.txt; sleep 0.6; echo 雨。 >&3; } & "
        "script -qec '\"$GRINMARK_CLI\" smile --frequency 0 --jobs 1 " +
        c.options + " -d out a.txt slow.txt' /dev/null > tty.txt; wait");
    EXPECT_EQ(run.exit, 0) << run.err;
    const std::string tty = ReadFile("tty.txt");
    const std::string line = "\r\x1B[Kgrinmark-cli: 1/2 files, ";
    EXPECT_EQ(tty.find(line) != std::string::npos, c.shown) << tty;
    EXPECT_EQ(tty.ends_with("\r\x1B[K"), c.shown) << tty;
    EXPECT_EQ(ReadFile("out/slow.txt"), "雨。\n");
  }
}

TEST(ProgressLineTest, ShowsFilesBytesAndRate) {
  EXPECT_EQ(CProgressLine::Line(3, 16, std::size_t(96) << 20, std::size_t(512) << 20, 2.0),
            "grinmark-cli: 3/16 files, 96.0/512.0 MiB, 48.0 MiB/s");
  EXPECT_EQ(CProgressLine::Line(0, 1, 0, 0, 0.0),
            "grinmark-cli: 0/1 files, 0.0/0.0 MiB, 0.0 MiB/s");
  // Never on a standard error that is no terminal, as under the tests.
  EXPECT_FALSE(CProgressLine::Wanted(false, 100, std::size_t(1) << 30));
}

}  // namespace
}  // namespace grinmark::testing
