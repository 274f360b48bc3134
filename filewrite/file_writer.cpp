#include "filewrite/file_writer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "filewrite/descriptor_io.h"
#include "filewrite/file_paths.h"
#include "filewrite/file_write_error.h"
#include "filewrite/in_place_write.h"
#include "filewrite/temporary_files.h"

namespace grinmark {
namespace {

constexpr long kProcSuperMagic = 0x9fa0;  // f_type of procfs
constexpr int kMaxLinks = 40;             // links followed before ELOOP, as the kernel does
constexpr int kNameAttempts = 100;        // temporary names tried before giving up

enum class EFound { kMissing, kRegular, kOwnDescriptor, kOther };

// What a path names once its symbolic links are followed.
struct SFound {
  int error = 0;  // errno when the path cannot be looked at
  EFound kind = EFound::kMissing;
  std::string path;   // the final target: the path with every link followed
  struct stat st {};  // kRegular: the target's status
  int fd = -1;        // kOwnDescriptor: the descriptor named
};

using file_paths::FolderOf;
using file_paths::NameOf;

bool IsNumber(std::string_view text) {
  return !text.empty() && text.size() < 10 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// link is a symbolic link on procfs. The descriptor it names when it is
// /proc/<this process>/fd/N or /proc/<this process>/task/<thread>/fd/N, else -1.
int OwnDescriptor(const std::string& link) {
  const std::string name = NameOf(link);
  if (!IsNumber(name)) return -1;
  char resolved[PATH_MAX];
  if (::realpath(FolderOf(link).c_str(), resolved) == nullptr) return -1;
  const std::string_view folder = resolved;
  const std::string self = "/proc/" + std::to_string(::getpid());
  bool own = folder == self + "/fd";
  const std::string tasks = self + "/task/";
  if (!own && folder.starts_with(tasks) && folder.ends_with("/fd")) {
    own = IsNumber(folder.substr(tasks.size(), folder.size() - tasks.size() - 3));
  }
  return own ? std::atoi(name.c_str()) : -1;
}

bool OnProcfs(const std::string& folder) {
  struct statfs fs;
  return ::statfs(folder.c_str(), &fs) == 0 && static_cast<long>(fs.f_type) == kProcSuperMagic;
}

// Follows the symbolic links of path one at a time, so that a dangling link
// gives the name it points to. A link on procfs is not followed: its text is
// not a path (it names an open file, "pipe:[...]" for instance).
SFound Find(const std::string& path) {
  SFound found;
  found.path = path;
  for (int links = 0;; ++links) {
    if (::lstat(found.path.c_str(), &found.st) != 0) {
      if (errno != ENOENT) found.error = errno;
      return found;
    }
    if (S_ISREG(found.st.st_mode)) {
      found.kind = EFound::kRegular;
      return found;
    }
    if (!S_ISLNK(found.st.st_mode)) {
      found.kind = EFound::kOther;
      return found;
    }
    const std::string folder = FolderOf(found.path);
    if (OnProcfs(folder)) {
      found.fd = OwnDescriptor(found.path);
      found.kind = found.fd >= 0 ? EFound::kOwnDescriptor : EFound::kOther;
      return found;
    }
    if (links == kMaxLinks) {
      found.error = ELOOP;
      return found;
    }
    // st_size is the link's length where the file system tells it; a result
    // that fills the buffer may have been cut, so it is read again larger.
    std::string target(std::max<std::size_t>(static_cast<std::size_t>(found.st.st_size) + 1, 256),
                       '\0');
    ssize_t n;
    while ((n = ::readlink(found.path.c_str(), target.data(), target.size())) >= 0 &&
           static_cast<std::size_t>(n) == target.size()) {
      target.resize(target.size() * 2);
    }
    if (n < 0) {
      found.error = errno;
      return found;
    }
    target.resize(static_cast<std::size_t>(n));
    found.path = target.starts_with('/') ? target : folder + "/" + target;
  }
}

// The process's umask, read without changing it (umask() cannot read it
// without setting it, which other threads would see) where /proc tells it.
mode_t CurrentUmask() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    const std::string_view status(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t at = status.find("\nUmask:\t");
    if (at != std::string_view::npos) {
      return static_cast<mode_t>(std::strtoul(buffer + at + 8, nullptr, 8) & 0777);
    }
  }
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

// A name for a temporary file: short, hidden, and not made from the target's.
std::string TemporaryName(std::mt19937_64& random) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = ".grinmark-";
  std::uint64_t bits = random();
  for (int i = 0; i < 16; ++i, bits >>= 4) name += kDigits[bits & 15];
  return name + ".tmp";
}

// The bytes of the file open for reading as fd, mapped while this lives.
class CMappedContent {
 public:
  explicit CMappedContent(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      m_nError = errno;
      return;
    }
    m_nSize = static_cast<std::size_t>(st.st_size);
    if (m_nSize == 0) return;
    m_pBytes = ::mmap(nullptr, m_nSize, PROT_READ, MAP_SHARED, fd, 0);
    if (m_pBytes == MAP_FAILED) {
      m_nError = errno;
      m_pBytes = nullptr;
    }
  }
  ~CMappedContent() {
    if (m_pBytes != nullptr) ::munmap(m_pBytes, m_nSize);
  }
  CMappedContent(const CMappedContent&) = delete;
  CMappedContent& operator=(const CMappedContent&) = delete;

  // 0 or the errno that kept the bytes from being mapped.
  int Error() const { return m_nError; }
  std::string_view Bytes() const {
    return m_pBytes == nullptr ? std::string_view()
                               : std::string_view(static_cast<const char*>(m_pBytes), m_nSize);
  }

 private:
  void* m_pBytes = nullptr;
  std::size_t m_nSize = 0;
  int m_nError = 0;
};

// Whether opening an unnamed file failed only because the file system or the
// kernel does not offer it.
bool UnnamedUnsupported(int error) {
  // EISDIR: a kernel without O_TMPFILE took it for O_DIRECTORY alone.
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

CFileWriter::CFileWriter(const std::string& path) : m_strPath(path) {
  const SFound found = Find(path);
  if (found.error != 0) Fail(found.error);
  m_strTarget = found.path;
  switch (found.kind) {
    case EFound::kOwnDescriptor:
      Duplicate(found.fd);
      return;
    case EFound::kOther:
      m_nFd = ::open(m_strTarget.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
      if (m_nFd < 0) Fail(errno);
      return;
    case EFound::kRegular:
      // As the shell's ">" sees it: a file the user may not write stays as it is.
      if (::faccessat(AT_FDCWD, m_strTarget.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno);
      m_bExisted = true;
      m_nMode = found.st.st_mode;
      m_nOwner = found.st.st_uid;
      m_nGroup = found.st.st_gid;
      if (found.st.st_nlink > 1) {
        OpenInPlace();
        return;
      }
      break;
    case EFound::kMissing:
      m_nMode = 0666 & ~CurrentUmask();
      break;
  }
  const int error = OpenTemporary(FolderOf(m_strTarget));
  if (error == 0) {
    m_method = EMethod::kReplace;
  } else if (m_bExisted && (error == EACCES || error == EPERM || error == EROFS)) {
    OpenInPlace();
  } else {
    Fail(error);
  }
}

CFileWriter::CFileWriter(int fd, const std::string& name) : m_strPath(name), m_strTarget(name) {
  Duplicate(fd);
}

CFileWriter::~CFileWriter() { Release(); }

void CFileWriter::Duplicate(int fd) {
  m_nFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (m_nFd < 0) Fail(errno);
  // Where a regular file's new bytes begin: its end when appending, else the offset.
  struct stat st;
  if (::fstat(m_nFd, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const int flags = ::fcntl(m_nFd, F_GETFL);
  const off_t start = flags >= 0 && (flags & O_APPEND) ? st.st_size : ::lseek(m_nFd, 0, SEEK_CUR);
  if (flags < 0 || start < 0) return;
  m_nCutBackTo = start;
  // So that a run ended by a signal or a read fault takes its bytes back too.
  m_nCutSlot = CTemporaryFiles::NoteCutBack(m_nFd, start);
}

int CFileWriter::OpenTemporary(const std::string& folder) {
  const std::string name = NameOf(m_strTarget);
  if (name.empty() || name == "." || name == "..") return EISDIR;
  m_nFolderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_nFolderFd < 0) return errno;
  // Unnamed until Commit, so that a killed run leaves nothing behind.
  m_nFd = ::openat(m_nFolderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (m_nFd >= 0) return 0;
  if (!UnnamedUnsupported(errno)) return CloseFolder(errno);
  const int error = NameTemporary([this](const char* temporary) {
    m_nFd =
        ::openat(m_nFolderFd, temporary, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    return m_nFd >= 0 ? 0 : errno;
  });
  return error == 0 ? 0 : CloseFolder(error);
}

int CFileWriter::CloseFolder(int error) {
  ::close(m_nFolderFd);
  m_nFolderFd = -1;
  return error;
}

template <typename Create>
int CFileWriter::NameTemporary(const Create& create) {
  std::random_device device;
  std::mt19937_64 random((std::uint64_t(device()) << 32) ^ device() ^ ::getpid());
  const int error = descriptor_io::TakeFreeName(
      kNameAttempts, [&random](int) { return TemporaryName(random); }, create, m_strTemporary);
  if (error == 0) m_nSlot = CTemporaryFiles::Note(m_nFolderFd, m_strTemporary.c_str());
  return error;
}

int CFileWriter::LinkTemporary() {
  if (!m_strTemporary.empty()) return 0;
  return NameTemporary([this](const char* temporary) {
    return descriptor_io::LinkUnnamed(m_nFd, m_nFolderFd, temporary);
  });
}

void CFileWriter::OpenInPlace() {
  m_pInPlace = std::make_unique<CInPlaceWrite>(m_strTarget, m_strPath);
  m_method = EMethod::kInPlace;
}

void CFileWriter::Write(std::string_view bytes) {
  if (m_method == EMethod::kInPlace) {
    m_strPending.append(bytes);
    return;
  }
  WriteOrFail(bytes);
}

void CFileWriter::WriteOrFail(std::string_view bytes) {
  const int error = descriptor_io::WriteAll(m_nFd, bytes);
  if (error != 0) Fail(error);
}

void CFileWriter::Commit() {
  switch (m_method) {
    case EMethod::kReplace:
      CommitReplace();
      break;
    case EMethod::kInPlace:
      m_pInPlace->Write(m_strPending);
      m_strPending.clear();
      Release();
      break;
    case EMethod::kDirect:
      Close();
      break;
  }
}

void CFileWriter::Close() {
  ForgetCutBack();
  const int fd = m_nFd;
  m_nFd = -1;
  if (fd >= 0 && ::close(fd) != 0) Fail(errno);
}

void CFileWriter::CommitReplace() {
  bool groupKept = true;
  if (m_bExisted && ::fchown(m_nFd, m_nOwner, m_nGroup) != 0) {
    // A replacement that could not keep the owner and group would hand the
    // file to this user: it is written in place instead, as ">" would.
    if (TryInPlaceFromTemporary()) return;
    // Where it cannot be, the group alone where the process may not give
    // the file away.
    groupKept = ::fchown(m_nFd, static_cast<uid_t>(-1), m_nGroup) == 0;
  }
  // A file that cannot keep its group does not hand the group's rights to
  // the group it has now.
  const mode_t mode = m_nMode & (groupKept ? 0777 : 0707);
  if (::fchmod(m_nFd, mode) != 0 || ::fsync(m_nFd) != 0) Fail(errno);
  if (const int error = LinkTemporary(); error != 0) Fail(error);
  const std::string name = NameOf(m_strTarget);
  if (::renameat(m_nFolderFd, m_strTemporary.c_str(), m_nFolderFd, name.c_str()) != 0) {
    // A sticky folder (EPERM) or a file mounted on (EBUSY) is not replaced,
    // but may be written.
    if (m_bExisted && (errno == EPERM || errno == EBUSY)) {
      CommitInPlaceFromTemporary();
      return;
    }
    Fail(errno);
  }
  ForgetTemporary();
  const int error = descriptor_io::SyncFolder(m_nFolderFd);
  Release();
  if (error != 0) Fail(error);
}

void CFileWriter::CommitInPlaceFromTemporary() {
  const CMappedContent content(m_nFd);
  if (content.Error() != 0) throw CFileWriteError(m_strPath, content.Error());
  CInPlaceWrite(m_strTarget, m_strPath).Write(content.Bytes());
  m_method = EMethod::kInPlace;
  Release();
}

bool CFileWriter::TryInPlaceFromTemporary() {
  try {
    CommitInPlaceFromTemporary();
    return true;
  } catch (const CFileWriteError& error) {
    // The old content is as it was unless its backup had to be kept.
    if (!error.KeptBackup().empty()) throw;
    return false;
  }
}

void CFileWriter::Release() {
  if (m_nFd >= 0 && m_nCutBackTo >= 0) {
    // A failed write to a regular file takes back what it wrote. Nothing is
    // left to report if that fails too: the write's own failure is.
    if (::ftruncate(m_nFd, m_nCutBackTo) == 0) ::lseek(m_nFd, m_nCutBackTo, SEEK_SET);
  }
  ForgetCutBack();
  if (m_nFd >= 0) ::close(m_nFd);
  m_nFd = -1;
  if (!m_strTemporary.empty()) ::unlinkat(m_nFolderFd, m_strTemporary.c_str(), 0);
  ForgetTemporary();
  if (m_nFolderFd >= 0) ::close(m_nFolderFd);
  m_nFolderFd = -1;
  m_pInPlace.reset();
}

void CFileWriter::ForgetTemporary() {
  m_strTemporary.clear();
  CTemporaryFiles::Forget(m_nSlot);
}

void CFileWriter::ForgetCutBack() { CTemporaryFiles::Forget(m_nCutSlot); }

void CFileWriter::Fail(int error) {
  Release();
  throw CFileWriteError(m_strPath, error);
}

void CFileWriter::ReplaceFileContents(const std::string& path, std::string_view bytes) {
  CFileWriter writer(path);
  if (writer.m_method == EMethod::kInPlace) {
    writer.m_pInPlace->Write(bytes);
    writer.Release();
    return;
  }
  writer.Write(bytes);
  writer.Commit();
}

bool CFileWriter::SameReplacedFile(const std::string& first, const std::string& second) {
  const SFound a = Find(first);
  const SFound b = Find(second);
  if (a.error != 0 || b.error != 0 || a.kind != b.kind) return false;
  if (a.kind == EFound::kRegular) return a.st.st_dev == b.st.st_dev && a.st.st_ino == b.st.st_ino;
  if (a.kind != EFound::kMissing) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path resolvedA = fs::weakly_canonical(fs::absolute(a.path, ec), ec);
  if (ec) return false;
  const fs::path resolvedB = fs::weakly_canonical(fs::absolute(b.path, ec), ec);
  return !ec && resolvedA == resolvedB;
}

bool CFileWriter::SameReplacedFile(int fd, const std::string& path) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const SFound found = Find(path);
  return found.error == 0 && found.kind == EFound::kRegular && found.st.st_dev == st.st_dev &&
         found.st.st_ino == st.st_ino;
}

}  // namespace grinmark
