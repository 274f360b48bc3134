#include "cli/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "cli/cli_error.h"
#include "cli/cli_texts.h"
#include "engine/texts.h"

namespace grinmark {
namespace {

CCliError ReadError(const std::string& path, int error) {
  return CCliError(EExitCode::kInput, CannotReadMessage(path, std::strerror(error)));
}

// Closes a descriptor that this program opened.
class CFileCloser {
 public:
  explicit CFileCloser(int fd) : m_nFd(fd) {}
  ~CFileCloser() { ::close(m_nFd); }
  CFileCloser(const CFileCloser&) = delete;
  CFileCloser& operator=(const CFileCloser&) = delete;

 private:
  int m_nFd;
};

// The first read buffer for an input of unknown size.
constexpr std::size_t kFirstBuffer = std::size_t(1) << 20;

}  // namespace

std::string DisplayName(const std::string& path) { return path; }

std::string CannotReadMessage(const std::string& path, const std::string& reason) {
  return cli_texts::FileFailure(DisplayName(path), reason);
}

std::string TooLargeMessage(const std::string& path, std::size_t limit) {
  return cli_texts::FileFailure(DisplayName(path),
                                texts::kFileTooLarge + cli_texts::TooLargeHint(limit));
}

void CInputFile::ReadAll(int fd, const std::string& path, std::size_t limit, std::size_t sizeHint) {
#ifdef F_SETPIPE_SZ
  // Fewer, longer reads from a pipe; a descriptor of another kind refuses.
  if (sizeHint == 0) ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(kFirstBuffer));
#endif
  std::size_t capacity = sizeHint > 0 && sizeHint <= limit ? sizeHint + 1 : kFirstBuffer;
  m_pRead.reset(static_cast<char*>(std::malloc(capacity)));
  if (!m_pRead) throw std::bad_alloc();
  m_nRead = 0;
  for (;;) {
    if (m_nRead == capacity) {
      char* const grown = static_cast<char*>(std::realloc(m_pRead.get(), 2 * capacity));
      if (!grown) throw std::bad_alloc();
      m_pRead.release();
      m_pRead.reset(grown);
      capacity *= 2;
    }
    const ssize_t n = ::read(fd, m_pRead.get() + m_nRead, capacity - m_nRead);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ReadError(path, errno);
    m_nRead += static_cast<std::size_t>(n);
    if (m_nRead > limit) throw CCliError(EExitCode::kInput, TooLargeMessage(path, limit));
    if (n == 0) {
      m_pRead.get()[m_nRead] = '\0';  // the last read found room there
      return;
    }
  }
}

CInputFile CInputFile::FromDescriptor(int fd, const std::string& path, std::size_t limit,
                                      bool mayMap) {
  CInputFile input;
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const std::size_t size = regular ? static_cast<std::size_t>(st.st_size) : 0;
  // Standard input may have been read from already: a mapping holds the whole
  // file, so only one read from its start is mapped.
  const bool atStart = path != "-" || ::lseek(fd, 0, SEEK_CUR) == 0;
  // A regular file of size 0 may still have content (the system's own files
  // under /proc say 0), and one that cannot be mapped can still be read.
  if (size > 0 && atStart) {
    if (size > limit) throw CCliError(EExitCode::kInput, TooLargeMessage(path, limit));
    if (mayMap && input.m_mapped.Map(fd, size)) {
      // Read to its end, as reading it would leave it.
      if (path == "-") ::lseek(fd, 0, SEEK_END);
      return input;
    }
  }
  input.ReadAll(fd, path, limit, atStart ? size : 0);
  return input;
}

CInputFile CInputFile::Read(const std::string& path, std::size_t limit, bool mayMap) {
  if (path == "-") return FromDescriptor(STDIN_FILENO, path, limit, mayMap);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ReadError(path, errno);
  CFileCloser closer(fd);
  return FromDescriptor(fd, path, limit, mayMap);
}

}  // namespace grinmark
