// CFileWriter against what is found at the path: regular files, modes, links,
// long names, devices, pipes and descriptors, failures, a folder that cannot
// be written and a full disk.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "filewrite/file_write_error.h"
#include "filewrite/file_writer.h"
#include "tests/expect_throw_message.h"
#include "tests/filewrite/write_fixture.h"

namespace grinmark::testing {
namespace {

// 82 characters of 3 bytes and ".txt": a 250-byte name.
std::string LongName() {
  // The length is 82 * 3 + 4 = 250 bytes. Linux file systems commonly allow 255 in a name, so a
  // temporary name made by adding more than 5 bytes to this one would not fit.
  std::string name;
  for (int i = 0; i < 82; ++i) name += "あ";
  return name + ".txt";
}

// Matches the hidden name that a temporary file gets where the folder cannot hold an unnamed one.
bool IsTemporary(const std::string& name) { return name.starts_with(".grinmark-"); }

// --- Files in a folder the process can write to

TEST_F(FileWriterTest, FilesAreReplacedOrWrittenInPlaceAsTheirKindWants) {
  const bool root = ::geteuid() == 0;
  struct SCase {
    const char* name;
    // Called only after the fixture has been set up anew for the case, so the path it gives
    // belongs to the current folder and not to an earlier one.
    std::function<std::string(FileWriterTest&)> prepare;  // gives the path to write
    bool inPlace;                      // else replaced (a new file, for one that existed)
    // Relative to the test folder. It differs from the path written to when that is a symbolic
    // link, and for the hard link it is the second name, so the check looks at where the bytes
    // should have landed.
    std::string written;               // the file that must hold the new bytes
    mode_t mode;                       // its permission bits afterwards
    bool newValue;                     // written did not exist before
    std::vector<std::string> links;    // names that must still be symbolic links
    std::vector<std::string> entries;  // the folder afterwards
  };
  const std::string longName = LongName();
  const SCase cases[] = {
      {"regular file",
       [](auto& t) { return t.Put("f", kOld, 0644); },
       false,
       "f",
       0644,
       false,
       {},
       {"f"}},
      {"set-user-ID program of another user",
       [root](auto& t) {
         const std::string path = t.Put("f", kOld, 04755);
         // Linux clears the set-user-ID bit when the owner of an executable file changes, so the
         // chmod has to come after the chown. The expected mode is 0755: a replacement keeps the
         // permission bits but not the special one.
         if (root) {
           EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
         }
         ::chmod(path.c_str(), 04755);
         return path;
       },
       false,
       "f",
       0755,
       false,
       {},
       {"f"}},
      {"set-group-ID and sticky",
       [](auto& t) { return t.Put("f", kOld, 03775); },
       false,
       "f",
       0775,
       false,
       {},
       {"f"}},
      {"private file",
       [](auto& t) { return t.Put("f", kOld, 0600); },
       false,
       "f",
       0600,
       false,
       {},
       {"f"}},
      {"new file under umask 027",
       [](auto& t) { return t.Path("f"); },
       false,
       "f",
       0640,
       true,
       {},
       {"f"}},
      {"symbolic link",
       [](auto& t) {
         // 0604 is a mode that a newly made file would not get under umask 027 (0666 without 027
         // is 0640), so finding it afterwards shows that it was taken from the link's target.
         t.Put("f", kOld, 0604);
         std::filesystem::create_symlink("f", t.Path("link"));
         return t.Path("link");
       },
       false,
       "f",
       0604,
       false,
       {"link"},
       {"f", "link"}},
      {"chain of relative links through a folder",
       [](auto& t) {
         // The chain is l2 -> sub/l1 -> f. A relative target counts from the folder of the link
         // that holds it, so the end is sub/f. Resolving it from the top folder instead would
         // leave a stray "f", which the list of entries would show.
         std::filesystem::create_directory(t.m_dir / "sub");
         t.Put("sub/f", kOld, 0644);
         std::filesystem::create_symlink("f", t.Path("sub/l1"));
         std::filesystem::create_symlink("sub/l1", t.Path("l2"));
         return t.Path("l2");
       },
       false,
       "sub/f",
       0644,
       false,
       {"l2", "sub/l1"},
       {"l2", "sub"}},
      {"dangling link",
       [](auto& t) {
         std::filesystem::create_symlink("target", t.Path("link"));
         return t.Path("link");
       },
       false,
       "target",
       0640,
       true,
       {"link"},
       {"link", "target"}},
      {"hard link",
       [](auto& t) {
         // A rename would give "f" a new inode and leave "other" with the old bytes. Reading the
         // result through "other" therefore proves that the shared inode itself was written.
         const std::string path = t.Put("f", kOld, 0640);
         std::filesystem::create_hard_link(path, t.Path("other"));
         return path;
       },
       true,
       "other",
       0640,
       false,
       {},
       {"f", "other"}},
      {"250-byte name",
       [&](auto& t) { return t.Put(longName, kOld, 0644); },
       false,
       longName,
       0644,
       false,
       {},
       {longName}},
      {"new 250-byte name",
       [&](auto& t) { return t.Path(longName); },
       false,
       longName,
       0640,
       true,
       {},
       {longName}},
  };
  for (const bool inPieces : {false, true}) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inPieces ? ", in pieces" : ", whole"));
      // The framework has already set the fixture up once for the whole test. Doing it again for
      // each case keeps files of one case out of the exact folder listing of the next.
      TearDown();
      SetUp();
      const std::string path = c.prepare(*this);
      // Taken after prepare and before the write, as the inode, owner and link count are compared
      // with it below.
      const struct stat before = Status(c.written);
      WriteTo(path, kNew, inPieces);

      EXPECT_EQ(Read(c.written), kNew);
      const struct stat after = Status(c.written);
      EXPECT_TRUE(S_ISREG(after.st_mode));
      // The mask 07777 takes in the set-ID and sticky bits as well, so 04755 becoming 0755 is
      // checked and not just the nine rwx bits.
      EXPECT_EQ(after.st_mode & 07777, c.mode);
      // A count of 0 means that there was no file before, so the new one must have exactly one
      // name. Otherwise the count is unchanged: 2 stays 2 for the hard link.
      EXPECT_EQ(after.st_nlink, before.st_nlink == 0 ? 1u : before.st_nlink);
      if (!c.newValue) {
        // Checks both directions: a file written in place must keep its inode, and a replaced one
        // must have a different inode.
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
      }
      for (const std::string& link : c.links) {
        EXPECT_TRUE(S_ISLNK(Status(link).st_mode)) << link;
        EXPECT_EQ(Read(link), kNew) << link;
      }
      // lexically_relative works on the text alone and follows no links, so a link is read here
      // through its own name, the one the caller wrote to.
      EXPECT_EQ(Read(std::filesystem::path(path).lexically_relative(m_dir).string()), kNew);
      EXPECT_EQ(Entries(), c.entries);
    }
  }
}

// "/proc/self/fd/N" for a file of this process's open in folder without a
// name there (O_TMPFILE), or empty.
std::string UnnamedFileIn(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
    // Linux shows an unnamed file as the folder, "/#" and a number. The /proc entry is returned
    // rather than that text, because only the entry can be opened.
    if (!ec && target.starts_with(folder.string() + "/#")) return entry.path().string();
  }
  return {};
}

TEST_F(FileWriterTest, TheTemporaryFileIsUnnamedOrPrivateAndGoneWithoutCommit) {
  const std::string longName = LongName();
  const std::string path = Put(longName, kOld, 0644);
  {
    // The writer is destroyed at the end of this block without a commit, so everything checked
    // after the block is the work of its destructor.
    CFileWriter writer(path);
    writer.Write(kNew);
    std::vector<std::string> temporaries;
    for (const std::string& name : Entries()) {
      if (IsTemporary(name)) temporaries.push_back(name);
    }
    // Where the file system offers unnamed files the folder shows nothing new;
    // elsewhere one hidden, short name.
    std::string written = UnnamedFileIn(m_dir);
    if (written.empty()) {
      ASSERT_EQ(temporaries.size(), 1u);
      // The target's name has 250 bytes, so a limit of 32 shows that the temporary name is not
      // built from it.
      EXPECT_LE(temporaries[0].size(), 32u);
      written = Path(temporaries[0]);
    } else {
      EXPECT_EQ(temporaries, std::vector<std::string>{});
    }
    struct stat st {};
    // stat follows the /proc link to the open file, so the same check serves for an unnamed file
    // and a named one.
    ASSERT_EQ(::stat(written.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "readable by others while it is written";
    // Opening the path gives a separate read position starting at 0, which leaves the writer's own
    // position alone. Finding the bytes here also shows that Write has already handed them to the
    // file before any commit.
    std::ifstream in(written, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              kNew);
    EXPECT_EQ(Read(longName), kOld);
  }
  EXPECT_EQ(Read(longName), kOld);
  EXPECT_EQ(Entries(), std::vector<std::string>{longName});
  // An unnamed file lives as long as a descriptor to it, so an empty result means that the writer
  // has closed its own.
  EXPECT_EQ(UnnamedFileIn(m_dir), "");
}

// --- What is not a regular file

TEST_F(FileWriterTest, OtherKindsAreWrittenDirectlyKeepingAppendMode) {
  struct SCase {
    const char* name;
    // Makes the thing to write to; gives its path, and how to read back what
    // reached it.
    std::function<std::string(FileWriterTest&, std::function<std::string()>&)> prepare;
  };
  // Descriptors that must stay open during the write and the reading back, since some paths name
  // them by number. They are closed at the end of each case.
  std::vector<int> fds;
  const auto readAll = [](int fd) {
    // A single read, so the bytes under test must fit in 4096. An error or end of file gives an
    // empty string.
    std::string bytes(4096, '\0');
    const ssize_t n = ::read(fd, bytes.data(), bytes.size());
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
  };
  // Opens a log that already holds kOld. With O_APPEND the position is left at 0, so only the
  // append flag can bring new bytes to the end; without it the position itself is at the end.
  // Opening the file afresh would lose either state and overwrite kOld, so the write has to go
  // through the descriptor given.
  const auto logWith = [&](FileWriterTest& t, int flags) {
    t.Put("log", kOld);
    const int fd = ::open(t.Path("log").c_str(), O_WRONLY | flags);
    fds.push_back(fd);
    ::lseek(fd, flags & O_APPEND ? 0 : static_cast<off_t>(kOld.size()), SEEK_SET);
    return fd;
  };
  const SCase cases[] = {
      {"device",
       [](auto&, auto& back) {
         back = [] { return kNew; };  // nothing to read back; it must stay a device
         return std::string("/dev/null");
       }},
      {"named pipe",
       [&](auto& t, auto& back) {
         EXPECT_EQ(::mkfifo(t.Path("fifo").c_str(), 0644), 0);
         // The reader is opened first because opening a pipe for writing waits for one. O_NONBLOCK
         // lets this open return without a writer, and keeps the later read from hanging if
         // nothing arrived.
         const int reader = ::open(t.Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
         fds.push_back(reader);
         back = [=] { return readAll(reader); };
         return t.Path("fifo");
       }},
      {"pipe as /proc/self/fd/N",
       [&](auto&, auto& back) {
         int ends[2];
         EXPECT_EQ(::pipe(ends), 0);
         fds.insert(fds.end(), {ends[0], ends[1]});
         // Captures by value, since back is called after prepare has returned and its locals are
         // gone.
         back = [=] { return readAll(ends[0]); };
         return "/proc/self/fd/" + std::to_string(ends[1]);
       }},
      {"socket as /dev/fd/N",
       [&](auto&, auto& back) {
         int ends[2];
         // Linux refuses to open a socket through its /dev/fd entry, so this case passes only if
         // the descriptor itself is used.
         EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
         fds.insert(fds.end(), {ends[0], ends[1]});
         back = [=] { return readAll(ends[1]); };
         return "/dev/fd/" + std::to_string(ends[0]);
       }},
      {"file open for appending as /dev/fd/N",
       [&](auto& t, auto& back) {
         const int fd = logWith(t, O_APPEND);
         // Drops the old prefix and leaves what was added. If the log has become shorter than
         // kOld, substr throws and the test fails.
         back = [&t] { return t.Read("log").substr(kOld.size()); };
         return "/dev/fd/" + std::to_string(fd);
       }},
      {"file open for appending as /proc/self/fd/N",
       [&](auto& t, auto& back) {
         const int fd = logWith(t, O_APPEND);
         back = [&t] { return t.Read("log").substr(kOld.size()); };
         return "/proc/self/fd/" + std::to_string(fd);
       }},
      {"file open at its end as /proc/thread-self/fd/N",
       [&](auto& t, auto& back) {
         const int fd = logWith(t, 0);
         back = [&t] { return t.Read("log").substr(kOld.size()); };
         return "/proc/thread-self/fd/" + std::to_string(fd);
       }},
  };
  for (const bool inPieces : {false, true}) {
    for (const SCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (inPieces ? ", in pieces" : ", whole"));
      TearDown();
      SetUp();
      std::function<std::string()> back;
      const std::string path = c.prepare(*this, back);
      struct stat before {};
      ::stat(path.c_str(), &before);
      WriteTo(path, kNew, inPieces);
      EXPECT_EQ(back(), kNew);
      struct stat after {};
      ::stat(path.c_str(), &after);
      EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
      // The same inode shows that nothing was renamed over the device, pipe or log.
      EXPECT_EQ(after.st_ino, before.st_ino);
      // Only the cases that made a log get here. The whole file is compared, so overwritten old
      // bytes show too.
      if (Status("log").st_size != 0) {
        EXPECT_EQ(Read("log"), kOld + kNew);
      }
      for (const int fd : fds) ::close(fd);
      fds.clear();
    }
  }
}

// --- Failures

TEST_F(FileWriterTest, FailuresNameTheFileAndTheReasonAndChangeNothing) {
  struct SCase {
    const char* name;
    std::function<std::string(FileWriterTest&)> prepare;
    int error;
  };
  const SCase cases[] = {
      {"missing folder", [](auto& t) { return t.Path("no/f"); }, ENOENT},
      {"a file as folder", [](auto& t) { return t.Put("f", kOld) + "/g"; }, ENOTDIR},
      {"a folder",
       [](auto& t) {
         std::filesystem::create_directory(t.m_dir / "d");
         return t.Path("d");
       },
       EISDIR},
      {"name ending in a slash", [](auto& t) { return t.Path("new/"); }, EISDIR},
      {"loop of links",
       [](auto& t) {
         // Each link names the other, so following either never ends.
         std::filesystem::create_symlink("a", t.Path("b"));
         std::filesystem::create_symlink("b", t.Path("a"));
         return t.Path("a");
       },
       ELOOP},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const std::string path = c.prepare(*this);
    // Listed after prepare, so that anything the failed write adds or removes shows.
    const std::vector<std::string> entries = Entries();
    // The message must carry the path as the caller gave it, not a resolved one.
    const auto error = ExpectThrowsWithMessage<CFileWriteError>(
        [&] { CFileWriter::ReplaceFileContents(path, kNew); },
        "cannot write '" + path + "': " + std::strerror(c.error));
    if (error) {
      EXPECT_EQ(error->Error(), c.error) << error->what();
      EXPECT_EQ(error->Path(), path);
    }
    EXPECT_EQ(Entries(), entries);
    // Holds only for the case that uses a file as a folder, the one that has old content to lose.
    if (entries == std::vector<std::string>{"f"}) {
      EXPECT_EQ(Read("f"), kOld);
    }
  }
}

// A replacement takes the old file's owner and group where the writer may give
// them; where it may not, the file is written in place, keeping both as ">"
// does; where that cannot be done either, it is replaced without the group's
// permission bits, so that the group it gets has none of the old group's rights.
TEST_F(FileWriterTest, AFileWhoseGroupCannotBeGivenKeepsItOrLosesTheGroupsRights) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the file to another user";
  constexpr gid_t kDaemon = 1;  // a group the unprivileged writer is not in
  struct SCase {
    const char* name;
    gid_t group;
    mode_t mode;   // before
    bool inPlace;  // else replaced
    gid_t groupAfter;
    mode_t modeAfter;
  };
  // The last case cannot be backed up because it cannot be read, so it is replaced: 0220 without
  // the group's bits is 0200.
  const SCase cases[] = {
      {"the writer's own group", kNobody, 0660, false, kNobody, 0660},
      {"a group the writer is not in", kDaemon, 0660, true, kDaemon, 0660},
      {"a group the writer is not in, a file it cannot read", kDaemon, 0220, false, kNobody, 0200},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The folder belongs to the unprivileged user, so creating a file and renaming it there is
    // allowed and only the group decides between the outcomes.
    std::filesystem::create_directory(m_dir / "g");
    ASSERT_EQ(::chown(Path("g").c_str(), kNobody, kNobody), 0);
    const std::string path = Put("g/f", kOld, c.mode);
    ASSERT_EQ(::chown(path.c_str(), kNobody, c.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    const ino_t inode = Status("g/f").st_ino;
    // Returns 10 for a finished write and 98 for a write error, both distinct from the -1 that
    // stands for a user that could not be changed.
    const int exit = AsUnprivilegedUser([&] {
      try {
        WriteTo(path, kNew, true);
        return 10;
      } catch (const CFileWriteError&) {
        return 98;
      }
    });
    if (exit == -1) GTEST_SKIP() << "cannot become an unprivileged user";
    EXPECT_EQ(exit, 10);
    EXPECT_EQ(Read("g/f"), kNew);
    const struct stat after = Status("g/f");
    EXPECT_EQ(after.st_ino == inode, c.inPlace);
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, c.groupAfter);
    EXPECT_EQ(after.st_mode & 07777, c.modeAfter);
    EXPECT_EQ(Entries("g"), std::vector<std::string>{"f"});
  }
}

TEST_F(FileWriterTest, AFullDiskLeavesTheOldFileByteForByte) {
  std::string old;
  // Numbered lines make a lost or shifted piece show in the comparison.
  for (int i = 0; old.size() < 20000; ++i) old += "古い行 " + std::to_string(i) + "\r\n";
  const std::string big(100000, 'x');
  for (const bool inPieces : {false, true}) {
    SCOPED_TRACE(inPieces ? "in pieces" : "whole");
    // The disk must be mounted before the file is put there, or the mount would hide it. It holds
    // 64 KiB: the 20000 old bytes fit, the 100000 new ones do not.
    SmallDisk disk(m_dir / "small");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
    const std::string path = Put("small/f", old, 0640);
    const auto error = ExpectThrowsWithMessage<CFileWriteError>(
        [&] { WriteTo(path, big, inPieces); },
        "cannot write '" + path + "': " + std::strerror(ENOSPC));
    if (error) {
      EXPECT_EQ(error->Error(), ENOSPC);
    }
    // Compared with == inside EXPECT_TRUE so that a failure does not print 20000 bytes.
    EXPECT_TRUE(Read("small/f") == old);
    EXPECT_EQ(Status("small/f").st_mode & 07777, 0640u);
    EXPECT_EQ(Entries("small"), std::vector<std::string>{"f"});
    // What fits is still written.
    CFileWriter::ReplaceFileContents(path, kNew);
    EXPECT_EQ(Read("small/f"), kNew);
  }
}

// --- Two names of one file

TEST_F(FileWriterTest, SameReplacedFileComparesWhatWouldBeWritten) {
  // Both files hold the same bytes, so a comparison by content would wrongly take them for one.
  Put("f", kOld);
  Put("g", kOld);
  std::filesystem::create_directory(m_dir / "sub");
  std::filesystem::create_symlink("f", Path("link"));
  std::filesystem::create_hard_link(Path("f"), Path("hard"));
  std::filesystem::create_symlink("new", Path("dangling"));
  struct SCase {
    std::string first;
    std::string second;
    bool same;
  };
  // Names that do not exist yet count as the same when they lead to the same place, as "new" and
  // the link pointing at it do. /dev/null differs even from itself, because a device is written
  // directly and never replaced.
  const SCase cases[] = {
      {Path("f"), Path("f"), true},          {Path("f"), Path("sub/../f"), true},
      {Path("f"), Path("link"), true},       {Path("f"), Path("hard"), true},
      {Path("f"), Path("g"), false},         {Path("new"), Path("sub/../new"), true},
      {Path("new"), Path("./new"), true},    {Path("new"), Path("dangling"), true},
      {Path("new"), Path("sub/new"), false}, {Path("new"), Path("f"), false},
      {"/dev/null", "/dev/null", false},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(CFileWriter::SameReplacedFile(c.first, c.second), c.same)
        << c.first << " and " << c.second;
    // Asked the other way round too, since the answer must not depend on the order of the names.
    EXPECT_EQ(CFileWriter::SameReplacedFile(c.second, c.first), c.same)
        << c.second << " and " << c.first;
  }
}

}  // namespace
}  // namespace grinmark::testing
