#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli_error.h"
#include "texts.h"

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

// Reads fd to its end; sizeHint (the size of a regular file, else 0) lets the
// whole content go into one buffer.
std::string ReadAll(int fd, const std::string& path, std::size_t limit, std::size_t sizeHint) {
  std::string bytes(sizeHint > 0 && sizeHint <= limit ? sizeHint + 1 : 64 * 1024, '\0');
  std::size_t nUsed = 0;
  for (;;) {
    if (nUsed == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + nUsed, bytes.size() - nUsed);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ReadError(path, errno);
    nUsed += static_cast<std::size_t>(n);
    if (nUsed > limit) throw CCliError(EExitCode::kInput, texts::kFileTooLarge);
    if (n == 0) {
      bytes.resize(nUsed);
      return bytes;
    }
  }
}

}  // namespace

std::string DisplayName(const std::string& path) {
  return path == "-" ? std::string("standard input") : "'" + path + "'";
}

std::string CannotReadMessage(const std::string& path, const std::string& reason) {
  return "grinmark-cli: cannot read " + DisplayName(path) + ": " + reason;
}

CInputFile CInputFile::Read(const std::string& path, std::size_t limit) {
  CInputFile input;
  if (path == "-") {
    input.m_strRead = ReadAll(STDIN_FILENO, path, limit, 0);
    return input;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ReadError(path, errno);
  CFileCloser closer(fd);
  struct stat st;
  const bool bRegular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  const std::size_t size = bRegular ? static_cast<std::size_t>(st.st_size) : 0;
  // A regular file of size 0 may still have content (the system's own files
  // under /proc say 0), and one that cannot be mapped can still be read.
  if (size > 0) {
    if (size > limit) throw CCliError(EExitCode::kInput, texts::kFileTooLarge);
    if (input.m_mapped.Map(fd, size)) return input;
  }
  input.m_strRead = ReadAll(fd, path, limit, size);
  return input;
}

}  // namespace grinmark
