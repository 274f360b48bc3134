/*
 * Gives each test a temporary folder of its own, runs the program there as a child process and
 * collects its exit code and output. The folder has two parts: files/, where the child works and
 * the tests put their files, and io/, which holds its standard streams. Run and RunShell both
 * write the standard input file first and then hand over to Spawn, which waits for the child
 * before it reads the results. EngineSmile works out the expected output by calling the engine
 * directly, and SmileArgs turns the same settings into arguments for the program.
 */
#include "tests/cli/cli_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/progress_sink.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"
#include "tests/encoding/named_encoding.h"
#include "transforms/input_filters.h"

extern char** environ;

namespace grinmark::testing {
namespace {

// Reads in binary so that line ends and zero bytes survive. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The environment of this process with the locale set to C.UTF-8.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** p = environ; *p != nullptr; ++p) {
    const std::string entry = *p;
    // Drops the inherited locale settings, an LC_ALL among them, so that the entry added at the
    // end is the only one of that name.
    if (entry.starts_with("LC_") || entry.starts_with("LANG=")) continue;
    env.push_back(entry);
  }
  env.push_back("LC_ALL=C.UTF-8");
  return env;
}

// The pointers lead into the strings themselves, so the strings must outlive the call that uses
// them and stay unchanged. The closing null marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

void CliTest::SetUp() {
  // mkdtemp writes the generated name over the X's, which is why the pattern is a modifiable
  // string and becomes m_root afterwards.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "grinmark-cli-test.XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  m_root = pattern;
  m_dir = m_root / "files";
  std::filesystem::create_directory(m_dir);
  // Kept apart from files/ so that Entries does not list the captured streams.
  std::filesystem::create_directory(m_root / "io");
}

void CliTest::TearDown() {
  // With an error code remove_all does not throw, so a failed cleanup does not fail the test.
  std::error_code ignored;
  std::filesystem::remove_all(m_root, ignored);
}

SCliRun CliTest::Run(const std::vector<std::string>& args, const std::string& input) const {
  { std::ofstream(m_root / "io" / "stdin", std::ios::binary) << input; }
  std::vector<std::string> argv{GRINMARK_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  return Spawn(argv, ChildEnvironment());
}

SCliRun CliTest::RunShell(const std::string& command) const {
  { std::ofstream(m_root / "io" / "stdin", std::ios::binary); }
  std::vector<std::string> env = ChildEnvironment();
  env.push_back(std::string("GRINMARK_CLI=") + GRINMARK_CLI_PATH);
  return Spawn({"/bin/sh", "-c", command}, env);
}

SCliRun CliTest::Spawn(std::vector<std::string> argv, std::vector<std::string> env) const {
  const std::filesystem::path io = m_root / "io";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The streams are files and not pipes, so a child that writes a lot cannot block on a full pipe
  // while this process sits in waitpid.
  posix_spawn_file_actions_addopen(&actions, 0, (io / "stdin").c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (io / "stdout").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (io / "stderr").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Makes files/ the child's working folder, so plain names such as "in.txt" in the arguments are
  // found there.
  posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());

  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> envPointers = Pointers(env);

  SCliRun run;
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, argvPointers.data(),
                             envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    // The exit code is still -1 here, a value that no finished child gives.
    return run;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A child killed by a signal gets 128 plus its number, as in a shell: signal 11 gives 139.
  run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.out = Slurp(io / "stdout");
  run.err = Slurp(io / "stderr");
  return run;
}

void CliTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::ofstream(m_dir / name, std::ios::binary) << bytes;
}

std::string CliTest::ReadFile(const std::string& name) const { return Slurp(m_dir / name); }

std::vector<std::string> CliTest::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool HasCorpus() { return std::filesystem::is_directory(GRINMARK_CORPUS_DIR); }

std::string CorpusFile(const std::string& relativePath) {
  return Slurp(std::filesystem::path(GRINMARK_CORPUS_DIR) / relativePath);
}

std::string EngineSmile(const std::string& bytes, const CFileEncoding* choice,
                        const SSmileSettings& settings, std::string* places) {
  CEncodedText encoded = CEncodedText::FromFile(bytes, choice);
  CSmileMode mode;
  mode.SetDefaultRules();
  mode.SetFrequency(settings.frequency);
  CRandomSource random(settings.seed);
  std::string& text = encoded.Text();
  CNullProgressSink progress;
  // The filters change the text in place and run before the smile, so their order affects what it
  // sees: HTML first, then comments, then line ends.
  if (settings.htmlCut) CutHTML(text, settings.limit, progress);
  if (settings.cppCut) CutCPPComments(text, settings.limit, progress);
  if (settings.returnCode) FixReturnCode(text, settings.limit, progress);
  EXPECT_TRUE(mode.Smile(text, settings.limit / 2, progress, random));
  std::vector<std::size_t> offsets;
  const std::string output = encoded.ToFile(text, offsets);
  if (places != nullptr) {
    places->clear();
    for (const SSmiledPlace& place : mode.Places()) {
      // Places are positions in the engine's text, and offsets translates them into bytes of the
      // output. The length is the difference of two translated positions because a character may
      // take a different number of bytes there.
      const std::size_t start = offsets[place.start];
      *places += std::to_string(start) + ' ' +
                 std::to_string(offsets[place.start + place.length] - start) + '\n';
    }
  }
  return output;
}

std::string EncodingArg(const CFileEncoding* choice) {
  return choice ? std::string(choice->Names().front()) : "auto";
}

std::vector<std::string> SmileArgs(const SSmileSettings& settings) {
  std::vector<std::string> args{"smile", "--seed", std::to_string(settings.seed), "--frequency",
                                std::to_string(settings.frequency)};
  if (settings.htmlCut) args.push_back("--html-cut");
  if (settings.cppCut) args.push_back("--cpp-cut");
  if (!settings.returnCode) args.push_back("--no-return-code");
  // The option is left out for kNoLimit, so such a run tests the program's own default.
  if (settings.limit != kNoLimit) args.push_back("--limit=" + std::to_string(settings.limit));
  return args;
}

// Counts without overlap: "aa" occurs twice in "aaaa". The needle must not be empty, since the
// search would then stay at the same position.
std::size_t CountOf(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t pos = haystack.find(needle); pos != std::string::npos;
       pos = haystack.find(needle, pos + needle.size())) {
    ++count;
  }
  return count;
}

}  // namespace grinmark::testing
