// grinmark-cli's outputs where data is at stake: a signal while a file is
// being replaced, a run ended while it writes, a reader that goes away,
// outputs naming inputs or each other, and -o /dev/stdout appending.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "tests/cli/cli_fixture.h"

extern char** environ;

namespace grinmark::testing {
namespace {

// grinmark-cli with args, started in folder with standard input from input
// and standard output to out opened with outFlags, standard error to err.
// SIGINT, SIGTERM and SIGHUP get their default action in it, except SIGHUP
// when ignoreHangUp (as under nohup). Its process id, or -1.
pid_t Start(const std::vector<std::string>& args, const std::filesystem::path& folder,
            const std::string& input, const std::string& out, int outFlags, const std::string& err,
            bool ignoreHangUp = false) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | outFlags, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  if (!ignoreHangUp) sigaddset(&defaults, SIGHUP);
  // An ignored signal stays ignored across exec.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  if (ignoreHangUp) ::sigaction(SIGHUP, &ignore, &previous);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> argv{GRINMARK_CLI_PATH};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, GRINMARK_CLI_PATH, &actions, &attributes, pointers.data(), environ) != 0) {
    pid = -1;
  }
  if (ignoreHangUp) ::sigaction(SIGHUP, &previous, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The wait status of pid, which is killed when it has not ended within ten
// seconds.
int WaitFor(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 1000; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return status;
}

class CliOutputTest : public CliTest {
 protected:
  std::string Io(const std::string& name) const { return (m_root / "io" / name).string(); }
  void Input(const std::string& bytes) const {
    std::ofstream(Io("stdin"), std::ios::binary) << bytes;
  }
  // The temporary file of a replacement in the working folder that pid holds
  // within a few seconds: "#..." when it is unnamed (O_TMPFILE), else its
  // hidden name; empty when none appears.
  std::string TemporaryAppears(pid_t pid) const {
    const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (int i = 0; i < 1000; ++i) {
      std::error_code ec;
      for (const auto& entry : std::filesystem::directory_iterator(fds, ec)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (target.starts_with(m_dir.string() + "/#") ||
            target.starts_with(m_dir.string() + "/.grinmark-")) {
          return target.substr(m_dir.string().size() + 1);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }
};

// --- Signals

TEST_F(CliOutputTest, ASignalWhileTheOutputIsReplacedLeavesNoTemporaryFile) {
  // The places go to a named pipe that nobody reads: the run waits in opening
  // it, after the text has gone to its temporary file.
  Input("晴れ。雨。\n");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    WriteFile("out.txt", "old");
    ASSERT_EQ(::mkfifo(Path("places").c_str(), 0644), 0);
    const pid_t pid = Start({"smile", "--frequency", "100", "-o", "out.txt", "--places", "places"},
                            m_dir, Io("stdin"), Io("stdout"), O_TRUNC, Io("stderr"));
    ASSERT_GT(pid, 0);
    const std::string temporary = TemporaryAppears(pid);
    ::kill(pid, signal);
    const int status = WaitFor(pid);
    EXPECT_FALSE(temporary.empty());
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    // Only a file system without unnamed files leaves a name to a kill.
    if (signal != SIGKILL || temporary.starts_with("#")) {
      EXPECT_EQ(Entries(), (std::vector<std::string>{"out.txt", "places"}));
    }
    EXPECT_EQ(ReadFile("out.txt"), "old");
    std::filesystem::remove(Path("places"));
  }
}

TEST_F(CliOutputTest, AHangUpIgnoredAtTheStartStaysIgnored) {
  Input("晴れ。\n");
  WriteFile("out.txt", "old");
  ASSERT_EQ(::mkfifo(Path("places").c_str(), 0644), 0);
  const pid_t pid = Start({"smile", "--frequency", "100", "-o", "out.txt", "--places", "places"},
                          m_dir, Io("stdin"), Io("stdout"), O_TRUNC, Io("stderr"), true);
  ASSERT_GT(pid, 0);
  EXPECT_FALSE(TemporaryAppears(pid).empty());
  ::kill(pid, SIGHUP);
  // The run goes on: once the places are read it ends as usual.
  std::ifstream places(Path("places"), std::ios::binary);
  const std::string placesRead{std::istreambuf_iterator<char>(places),
                               std::istreambuf_iterator<char>()};
  const int status = WaitFor(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_FALSE(placesRead.empty());
  EXPECT_NE(ReadFile("out.txt"), "old");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"out.txt", "places"}));
}

// --- A run ended while it writes

// How a run is ended once its first bytes are written.
enum class EEnding { kInputShortened, kTerminated };

// A watch on a file for writes and the closing of a writer.
class CFileWatch {
 public:
  explicit CFileWatch(const std::string& path)
      : m_nFd(::inotify_init1(IN_CLOEXEC)), m_strPath(path) {
    if (m_nFd >= 0) ::inotify_add_watch(m_nFd, path.c_str(), IN_MODIFY | IN_CLOSE_WRITE);
  }
  ~CFileWatch() {
    if (m_nFd >= 0) ::close(m_nFd);
  }
  CFileWatch(const CFileWatch&) = delete;
  CFileWatch& operator=(const CFileWatch&) = delete;

  // Waits until the file is longer than length: true, or false once a writer
  // closed it, or nothing happened for a minute, before.
  bool WaitUntilLongerThan(std::uintmax_t length) const {
    alignas(struct inotify_event) char events[4096];
    pollfd watch{m_nFd, POLLIN, 0};
    while (m_nFd >= 0 && ::poll(&watch, 1, 60000) == 1) {
      const ssize_t n = ::read(m_nFd, events, sizeof events);
      if (std::filesystem::file_size(m_strPath) > length) return true;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const struct inotify_event*>(events + at);
        if (event->mask & IN_CLOSE_WRITE) return false;
        at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
      }
    }
    return false;
  }

 private:
  int m_nFd;
  std::string m_strPath;
};

class CliEndedRunTest : public CliOutputTest {
 protected:
  // Smiles in.txt, of about size bytes, to standard output: out.txt, holding
  // old and opened with outFlags. The run is stopped once its first bytes are
  // in out.txt, ended as ending says and let go on. Its wait status; none
  // when it was done with its input before it could be ended.
  std::optional<int> EndWhileWriting(EEnding ending, int outFlags, const std::string& old,
                                     std::size_t size) const {
    Input("");
    WriteInput(size);
    WriteFile("out.txt", old);
    const CFileWatch watch(Path("out.txt"));
    const pid_t pid = Start({"smile", "--encoding", "utf-8", "--frequency", "50", "in.txt"}, m_dir,
                            Io("stdin"), Path("out.txt"), outFlags, Io("stderr"));
    if (pid < 0) return std::nullopt;
    const bool writing = watch.WaitUntilLongerThan(old.size());
    int status = 0;
    ::kill(pid, SIGSTOP);
    ::waitpid(pid, &status, WUNTRACED);
    if (!WIFSTOPPED(status)) return std::nullopt;
    if (!writing) {
      ::kill(pid, SIGKILL);
      ::kill(pid, SIGCONT);
      WaitFor(pid);
      return std::nullopt;
    }
    if (ending == EEnding::kInputShortened) {
      std::filesystem::resize_file(Path("in.txt"), 0);
    } else {
      ::kill(pid, SIGTERM);
    }
    ::kill(pid, SIGCONT);
    status = WaitFor(pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    return status;
  }

 private:
  void WriteInput(std::size_t size) const {
    const std::string line = "晴れ。雨。\n";
    std::string block;
    while (block.size() < (1u << 20)) block += line;
    std::ofstream in(Path("in.txt"), std::ios::binary);
    for (std::size_t written = 0; written < size; written += block.size()) in << block;
  }
};

TEST_F(CliEndedRunTest, ARunEndedWhileItWritesTakesBackWhatItWrote) {
  struct SCase {
    EEnding ending;
    int outFlags;
    std::string old;
  };
  const SCase cases[] = {
      {EEnding::kInputShortened, O_TRUNC, ""},
      {EEnding::kInputShortened, O_APPEND, "old\n"},
      {EEnding::kTerminated, O_APPEND, "old\n"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.outFlags == O_APPEND ? ">> out" : "> out");
    // A run that gets through its input before it is ended is tried again
    // on a larger one.
    std::optional<int> status;
    for (std::size_t size = 8u << 20; !status && size <= (128u << 20); size *= 4) {
      status = EndWhileWriting(c.ending, c.outFlags, c.old, size);
    }
    ASSERT_TRUE(status.has_value()) << "no run could be ended while it wrote";
    if (c.ending == EEnding::kInputShortened) {
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "status " << *status;
      EXPECT_EQ(Slurp(Io("stderr")),
                "grinmark-cli: in.txt: the file was shortened while it was read\n");
    } else {
      EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "status " << *status;
    }
    const std::string out = ReadFile("out.txt");
    EXPECT_TRUE(out == c.old) << out.size() << " bytes left in place of " << c.old.size();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in.txt", "out.txt"}));
  }
}

// --- Two outputs

TEST_F(CliOutputTest, PlacesNamingTheOutputFileIsAUsageErrorBeforeAnythingIsRead) {
  WriteFile("out.txt", "old");
  std::filesystem::create_directory(Path("sub"));
  std::filesystem::create_symlink("out.txt", Path("link"));
  std::filesystem::create_symlink("new.txt", Path("dangling"));
  struct SCase {
    std::string output;
    std::string places;
  };
  const SCase cases[] = {
      {"out.txt", "out.txt"},       {"out.txt", "./out.txt"},      {"link", "out.txt"},
      {"out.txt", Path("out.txt")}, {"new.txt", "sub/../new.txt"}, {"dangling", "new.txt"},
  };
  const std::vector<std::string> entries = Entries();
  for (const SCase& c : cases) {
    // The input does not exist: the usage error comes before it is read.
    const SCliRun run = Run({"smile", "-o", c.output, "--places", c.places, "missing.txt"});
    EXPECT_EQ(run.exit, 64) << c.output << " " << c.places;
    EXPECT_EQ(run.err, "grinmark-cli: --places '" + c.places + "' names the same file as -o '" +
                           c.output + "'\n" + kUsageLine);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile("out.txt"), "old");
    EXPECT_EQ(Entries(), entries);
  }

  const SCliRun apart =
      Run({"smile", "--frequency", "100", "-o", "out.txt", "--places", "sub/out.txt"}, "。");
  EXPECT_EQ(apart.exit, 0) << apart.err;
  EXPECT_NE(ReadFile("out.txt"), "old");
  EXPECT_FALSE(ReadFile("sub/out.txt").empty());
}

TEST_F(CliOutputTest, AnOutputNamingAnInputIsAUsageErrorBeforeAnythingIsRead) {
  const std::string input = "晴れ。\n";
  const std::string mode = "。\t（笑）。\n";
  WriteFile("in.txt", input);
  WriteFile("m.sml", mode);
  std::filesystem::create_symlink("in.txt", Path("in-link"));
  std::filesystem::create_hard_link(Path("m.sml"), Path("m-hard"));
  struct SCase {
    std::vector<std::string> args;  // after "smile"
    std::string message;            // what the usage error says
  };
  const SCase cases[] = {
      {{"--places", "in.txt", "-o", "out.txt", "in.txt"},
       "--places 'in.txt' names the same file as the input 'in.txt'"},
      {{"--places", "in-link", "in.txt"},
       "--places 'in-link' names the same file as the input 'in.txt'"},
      {{"--places", "../files/in.txt", "in.txt"},
       "--places '../files/in.txt' names the same file as the input 'in.txt'"},
      {{"--places", "../io/stdin"},
       "--places '../io/stdin' names the same file as the input "
       "(standard input)"},
      {{"--mode", "m.sml", "-o", "m.sml", "in.txt"},
       "-o 'm.sml' names the same file as --mode 'm.sml'"},
      {{"--mode", "m.sml", "-o", "m-hard", "in.txt"},
       "-o 'm-hard' names the same file as --mode 'm.sml'"},
      {{"--mode", "m.sml", "--places", "./m.sml", "in.txt"},
       "--places './m.sml' names the same file as --mode 'm.sml'"},
      // The message names the option that the output came from.
      {{"--mode", "m.sml", "--in-place", "m.sml"},
       "--in-place 'm.sml' names the same file as --mode 'm.sml'"},
      {{"--mode", "m.sml", "-d", "../files", "m-hard"},
       "-d '../files/m-hard' names the same file as --mode 'm.sml'"},
  };
  for (const SCase& c : cases) {
    std::vector<std::string> args{"smile"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.message);
    const SCliRun run = Run(args, input);
    EXPECT_EQ(run.exit, 64);
    EXPECT_EQ(run.err, "grinmark-cli: " + c.message + "\n" + kUsageLine);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile("in.txt"), input);
    EXPECT_EQ(ReadFile("m.sml"), mode);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in-link", "in.txt", "m-hard", "m.sml"}));
  }
}

// -o naming the input writes it in place of the input; so does standard input
// redirected from the file written.
TEST_F(CliOutputTest, AnOutputNamingTheInputReplacesItWithTheResult) {
  const std::string input = "晴れ。\n";
  WriteFile("in.txt", input);
  const SCliRun expected = Run({"smile", "--seed", "3", "--frequency", "100", "in.txt"});
  const SCliRun inPlace =
      Run({"smile", "--seed", "3", "--frequency", "100", "-o", "in.txt", "in.txt"});
  EXPECT_EQ(inPlace.exit, 0) << inPlace.err;
  EXPECT_NE(expected.out, input);
  EXPECT_EQ(ReadFile("in.txt"), expected.out);
  Input(input);
  const SCliRun redirected = Run({"reverse", "-o", "../io/stdin"}, input);
  EXPECT_EQ(redirected.exit, 0) << redirected.err;
  EXPECT_EQ(Slurp(Io("stdin")), "\n。れ晴");
}

TEST_F(CliOutputTest, PlacesNamingTheStandardOutputOfTheTextIsAUsageError) {
  struct SCase {
    std::string places;
    std::string pipe;  // where standard output goes: empty for io/stdout
  };
  const SCase cases[] = {
      {"/dev/stdout", ""},
      {"../io/stdout", ""},
      {"/dev/stdout", " | cat"},
      {"/dev/fd/1", " | cat"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.places + c.pipe);
    const SCliRun run = RunShell("{ \"$GRINMARK_CLI\" smile --places " + c.places +
                                 " 2>../io/err; echo $? >../io/code; }" + c.pipe);
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(Slurp(Io("code")), "64\n");
    EXPECT_EQ(Slurp(Io("err")), "grinmark-cli: --places '" + c.places +
                                    "' would mix the places into the text on standard output; "
                                    "give -o FILE or --places FILE\n" +
                                    kUsageLine);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Entries(), std::vector<std::string>{});
  }
  // /dev/null keeps nothing to mix: it may take the text and the places.
  const SCliRun discarded = RunShell("\"$GRINMARK_CLI\" smile --places /dev/null > /dev/null");
  EXPECT_EQ(discarded.exit, 0) << discarded.err;
}

// --- A reader that goes away

TEST_F(CliOutputTest, AReaderThatGoesAwayIsAWriteErrorThatLeavesNothingBehind) {
  // More than a pipe holds, so that the run is still writing when the reader
  // has gone.
  std::string big;
  while (big.size() < 600000) big += "晴れ。雨。\r\n";
  WriteFile("in.txt", big);
  WriteFile("out.txt", "old");
  struct SCase {
    const char* name;
    std::string command;  // its standard output is read by head -c 1
  };
  const SCase cases[] = {
      {"standard output", "\"$GRINMARK_CLI\" reverse in.txt"},
      {"places while -o is replaced",
       "\"$GRINMARK_CLI\" smile --frequency 100 --limit 8000000 -o out.txt --places /dev/stdout "
       "in.txt"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SCliRun run =
        RunShell("{ " + c.command + " 2>../io/err; echo $? >../io/code; } | head -c 1 >/dev/null");
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(Slurp(Io("code")), "1\n");
    const std::string name =
        c.command.find("--places") == std::string::npos ? "standard output" : "/dev/stdout";
    EXPECT_EQ(Slurp(Io("err")),
              "grinmark-cli: " + name + ": cannot write: " + std::strerror(EPIPE) + "\n");
    EXPECT_EQ(ReadFile("out.txt"), "old");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in.txt", "out.txt"}));
  }
}

// --- Standard output by name

TEST_F(CliOutputTest, OutputToDevStdoutAppendsWhereStandardOutputAppends) {
  Input("abc");
  for (const char* name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
    SCOPED_TRACE(name);
    { std::ofstream(Io("log"), std::ios::binary) << "earlier\n"; }
    const pid_t pid =
        Start({"reverse", "-o", name}, m_dir, Io("stdin"), Io("log"), O_APPEND, Io("stderr"));
    ASSERT_GT(pid, 0);
    const int status = WaitFor(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Slurp(Io("stderr"));
    EXPECT_EQ(Slurp(Io("log")), "earlier\ncba");
    EXPECT_EQ(Entries(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace grinmark::testing
