// Writing a file in place where a rename would harm it or cannot be done:
// failures before and after the file is touched, a killed writer, two writers,
// an unprivileged user against files it may or may not write, and a file that
// is mounted on.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "filewrite/file_write_error.h"
#include "filewrite/file_writer.h"
#include "filewrite/filewrite_texts.h"
#include "tests/expect_throw_message.h"
#include "tests/filewrite/write_fixture.h"

namespace grinmark::testing {
namespace {

// Lines of text up to bytes long, each line holding its number and mark, so
// that a mix of two contents or a shifted piece shows.
std::string Lines(std::size_t bytes, const std::string& mark) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) text += mark + " " + std::to_string(i) + "\r\n";
  text.resize(bytes);
  return text;
}

// Points $TMPDIR at a folder while it lives.
class CScopedTemporaryFolder {
 public:
  explicit CScopedTemporaryFolder(const std::string& folder) {
    if (const char* old = std::getenv("TMPDIR")) m_old = old;
    ::setenv("TMPDIR", folder.c_str(), 1);
  }
  ~CScopedTemporaryFolder() {
    if (m_old) {
      ::setenv("TMPDIR", m_old->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }
  CScopedTemporaryFolder(const CScopedTemporaryFolder&) = delete;
  CScopedTemporaryFolder& operator=(const CScopedTemporaryFolder&) = delete;

 private:
  std::optional<std::string> m_old;
};

// Limits the size of the files this process writes while it lives; a write
// past it fails with EFBIG instead of raising SIGXFSZ.
class CFileSizeLimit {
 public:
  explicit CFileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &m_oldAction);
    const struct rlimit limit { bytes, m_old.rlim_max };
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~CFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
  }
  CFileSizeLimit(const CFileSizeLimit&) = delete;
  CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

 private:
  struct rlimit m_old {};
  struct sigaction m_oldAction {};
};

// The wait status of pid.
int Reap(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

// A child process that writes bytes to path whole and exits 0, or 1 on a
// failure. It closes its copy of closed first (a lock held through it would
// otherwise be held by the child too).
pid_t StartWriter(const std::string& path, const std::string& bytes, int closed = -1) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (closed >= 0) ::close(closed);
    try {
      CFileWriter::ReplaceFileContents(path, bytes);
    } catch (const CFileWriteError&) {
      ::_exit(1);
    }
    ::_exit(0);
  }
  return pid;
}

class InPlaceTest : public FileWriterTest {
 protected:
  // A file of name holding bytes with a second hard link "other" beside it.
  std::string LinkedFile(const std::string& folder, const std::string& bytes) {
    const std::string path = Put(folder + "/f", bytes, 0640);
    std::filesystem::create_hard_link(path, Path(folder + "/other"));
    return path;
  }
};

// --- Failures leave the old content

TEST_F(InPlaceTest, AFailedWriteLeavesTheOldContentByteForByteAndNoBackup) {
  struct SCase {
    const char* name;
    bool smallDisk;        // the folder is a 64 KiB tmpfs
    bool temporaryOnDisk;  // $TMPDIR is a folder on that disk too
    std::size_t oldBytes;  // the hard-linked file's content before
    std::size_t newBytes;  // what is written
    rlim_t fileSizeLimit;  // 0: none
    int error;             // 0: written
    bool noBackup;         // refused for want of a backup
  };
  const SCase cases[] = {
      {"no room for the new content", true, false, 20000, 100000, 0, ENOSPC, false},
      {"no room for a backup in the folder", true, false, 40000, 100, 0, 0, false},
      {"no room for a backup anywhere", true, true, 40000, 100, 0, ENOSPC, true},
      {"write cut short after the file is touched", false, false, 1000, 5000, 3000, EFBIG, false},
      {"backup cut short", false, false, 4000, 100, 3000, EFBIG, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    std::filesystem::create_directory(m_dir / "d");
    std::optional<SmallDisk> disk;
    if (c.smallDisk && !disk.emplace(m_dir / "d").Mounted()) {
      GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    }
    const std::string temporary = c.temporaryOnDisk ? Path("d/tmp") : Path("tmp");
    std::filesystem::create_directory(temporary);
    const CScopedTemporaryFolder tmpdir(temporary);
    const std::string old = Lines(c.oldBytes, "古い");
    const std::string written = Lines(c.newBytes, "新");
    const std::string path = LinkedFile("d", old);
    const ino_t inode = Status("d/f").st_ino;
    {
      std::optional<CFileSizeLimit> limit;
      if (c.fileSizeLimit != 0) limit.emplace(c.fileSizeLimit);
      if (c.error == 0) {
        WriteTo(path, written, true);
      } else {
        const std::string reason =
            c.noBackup ? filewrite_texts::NoBackup("'" + Path("d") + "' or '" + temporary + "'",
                                                   std::strerror(c.error))
                       : std::strerror(c.error);
        const auto error = ExpectThrowsWithMessage<CFileWriteError>(
            [&] { WriteTo(path, written, true); }, "cannot write '" + path + "': " + reason);
        if (error) {
          EXPECT_EQ(error->Error(), c.error);
        }
      }
    }
    const std::string expected = c.error == 0 ? written : old;
    EXPECT_TRUE(Read("d/f") == expected) << Read("d/f").size() << " bytes";
    EXPECT_TRUE(Read("d/other") == expected);
    EXPECT_EQ(Status("d/f").st_ino, inode);
    EXPECT_EQ(Status("d/f").st_mode & 07777, 0640u);
    std::vector<std::string> entries{"f", "other"};
    if (c.temporaryOnDisk) entries.push_back("tmp");
    EXPECT_EQ(Entries("d"), entries);
    EXPECT_EQ(Entries(temporary.substr(m_dir.string().size() + 1)), std::vector<std::string>{});
  }
}

TEST_F(InPlaceTest, ABackupTakesNoOtherFilesNameAndFitsAnyName) {
  std::string longName;
  for (int i = 0; i < 84; ++i) longName += "あ";  // 252 bytes: no room for the suffix
  std::filesystem::create_directory(m_dir / "d");
  for (const std::string& name : {std::string("f"), longName}) {
    SCOPED_TRACE(name.size());
    const std::string path = Put("d/" + name, kOld);
    std::filesystem::create_hard_link(path, Path("d/other"));
    // A backup that a killed run left: the only copy of some older content.
    // A long name is cut, at a character's start, to leave room for the suffix.
    const std::string left =
        (name.size() > 200 ? name.substr(0, 237) : name) + filewrite_texts::kBackupSuffix;
    Put("d/" + left, "older");
    WriteTo(path, kNew, true);
    EXPECT_EQ(Read("d/" + name), kNew);
    EXPECT_EQ(Read("d/other"), kNew) << "written in place, through both links";
    EXPECT_EQ(Read("d/" + left), "older");
    std::vector<std::string> entries{name, "other", left};
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(Entries("d"), entries);
    for (const std::string& entry : entries) std::filesystem::remove(m_dir / "d" / entry);
  }
}

// --- Killed and concurrent writers

TEST_F(InPlaceTest, AKilledWriterLeavesTheOldContentTheNewOrAFindableBackup) {
  std::filesystem::create_directory(m_dir / "d");
  const std::string old = Lines(std::size_t(4) << 20, "古い");
  const std::string written = Lines(std::size_t(12) << 20, "新");
  const std::string backup = std::string("f") + filewrite_texts::kBackupSuffix;
  int backupsSeen = 0;
  for (int delay = 0; delay < 40; delay += 4) {
    SCOPED_TRACE("killed after " + std::to_string(delay) + " ms");
    const std::string path = LinkedFile("d", old);
    const pid_t pid = StartWriter(path, written);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    ::kill(pid, SIGKILL);
    Reap(pid);
    const std::string now = Read("d/f");
    const bool whole = now == old || now == written;
    const std::vector<std::string> entries = Entries("d");
    const bool backedUp = std::find(entries.begin(), entries.end(), backup) != entries.end();
    if (backedUp) {
      ++backupsSeen;
      EXPECT_TRUE(Read("d/" + backup) == old) << "the backup is not the old content";
    }
    EXPECT_TRUE(whole || backedUp) << "a half-written file without a backup";
    for (const std::string& name : entries) std::filesystem::remove(m_dir / "d" / name);
  }
  std::cout << "backups left by " << backupsSeen << " of 10 killed writers\n";
}

TEST_F(InPlaceTest, AWriterWaitsForTheLockOfAnotherAndWritesAllOfItsContent) {
  std::filesystem::create_directory(m_dir / "d");
  const std::string path = LinkedFile("d", kOld);
  const int held = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const pid_t pid = StartWriter(path, kNew, held);
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "the writer did not wait for the lock";
  EXPECT_EQ(Read("d/f"), kOld);
  ::close(held);
  status = Reap(pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Read("d/f"), kNew);

  // Two writers of different lengths at once: one whole result, never a mix.
  const std::string longer = Lines(200000, "long");
  const std::string shorter = Lines(50000, "short");
  for (int round = 0; round < 10; ++round) {
    const pid_t first = StartWriter(path, longer);
    const pid_t second = StartWriter(path, shorter);
    const int firstStatus = Reap(first);
    const int secondStatus = Reap(second);
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);
    const std::string now = Read("d/f");
    EXPECT_TRUE(now == longer || now == shorter) << "round " << round << ": " << now.size();
  }
  EXPECT_EQ(Entries("d"), (std::vector<std::string>{"f", "other"}));
}

// --- Permissions as the shell's ">" sees them

TEST_F(InPlaceTest, AnUnprivilegedUserWritesWhatTheShellWouldAndNothingElse) {
  const bool root = ::geteuid() == 0;
  const uid_t user = root ? kNobody : ::geteuid();
  // Whose the file is; the user's group is kNobody too.
  enum class EOwner { kUser, kUserInRootsGroup, kRoot };
  struct SCase {
    const char* name;
    mode_t fileMode;
    EOwner owner;  // anything but kUser needs root to set up
    mode_t folderMode;
    bool usersFolder;    // the folder is the user's, else root's
    int exit;            // 0 when written, or the errno of the failure
    bool replaced;       // written as a new file (a new inode), not in place
    std::string reason;  // of the failure; empty: the system's text
  };
  using enum EOwner;
  const SCase cases[] = {
      {"own file in the user's folder", 0640, kUser, 0755, true, 0, true, ""},
      {"own file of root's group in the user's folder", 0640, kUserInRootsGroup, 0755, true, 0,
       false, ""},
      {"own file in a folder the user cannot write", 0644, kUser, 0555, false, 0, false, ""},
      {"own read-only file", 0444, kUser, 0755, true, EACCES, false, ""},
      {"own write-only file in a folder the user cannot write", 0222, kUser, 0555, false, EACCES,
       false, filewrite_texts::kWriteOnly},
      {"root's file in the user's folder", 0644, kRoot, 0755, true, EACCES, false, ""},
      {"root's writable file in the user's folder", 0666, kRoot, 0755, true, 0, false, ""},
      {"root's writable file in a sticky folder", 0666, kRoot, 01777, false, 0, false, ""},
  };
  for (const bool inPieces : {false, true}) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inPieces ? ", in pieces" : ", whole"));
      if (c.owner != kUser && !root) continue;
      TearDown();
      SetUp();
      std::filesystem::create_directory(m_dir / "tmp");
      ::chmod(Path("tmp").c_str(), 0777);
      std::filesystem::create_directory(m_dir / "d");
      const std::string path = Put("d/f", kOld, c.fileMode);
      if (root) {
        const uid_t fileOwner = c.owner == kRoot ? 0 : user;
        const gid_t fileGroup = c.owner == kUser ? user : 0;
        const uid_t folderOwner = c.usersFolder ? user : 0;
        ASSERT_EQ(::chown(path.c_str(), fileOwner, fileGroup), 0);
        ASSERT_EQ(::chown(Path("d").c_str(), folderOwner, folderOwner), 0);
      }
      ASSERT_EQ(::chmod(Path("d").c_str(), c.folderMode), 0);
      const struct stat before = Status("d/f");
      const CScopedTemporaryFolder tmpdir(Path("tmp"));
      const int exit = AsUnprivilegedUser([&] {
        try {
          WriteTo(path, kNew, inPieces);
          return 0;
        } catch (const CFileWriteError& error) {
          const std::string reason = c.reason.empty() ? std::strerror(error.Error()) : c.reason;
          const bool told = error.what() == "cannot write '" + path + "': " + reason;
          return told ? error.Error() : 98;
        }
      });
      if (exit == -1) GTEST_SKIP() << "cannot become an unprivileged user";
      EXPECT_EQ(exit, c.exit);
      EXPECT_EQ(Read("d/f"), c.exit == EACCES ? kOld : kNew);
      const struct stat after = Status("d/f");
      EXPECT_EQ(after.st_ino == before.st_ino, !c.replaced);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(Entries("d"), std::vector<std::string>{"f"});
      EXPECT_EQ(Entries("tmp"), std::vector<std::string>{});
    }
  }
}

// --- A file mounted on

TEST_F(InPlaceTest, AFileMountedOnIsWrittenInPlace) {
  const std::string source = Put("source", kOld);
  const std::string path = Put("mounted", "other");
  if (::mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "cannot bind-mount a file: " << std::strerror(errno);
  }
  EXPECT_NO_THROW(WriteTo(path, kNew, true));
  EXPECT_EQ(Read("mounted"), kNew);
  ::umount2(path.c_str(), MNT_DETACH);
  EXPECT_EQ(Read("source"), kNew);
  EXPECT_EQ(Read("mounted"), "other");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"mounted", "source"}));
}

}  // namespace
}  // namespace grinmark::testing
