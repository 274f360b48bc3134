#include "platform/bounded_file.h"

#include <algorithm>
#include <cerrno>

#if __has_include(<fcntl.h>) && __has_include(<sys/stat.h>) && __has_include(<unistd.h>)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define GRINMARK_HAS_POSIX_FILES 1
#else
#include <filesystem>
#include <fstream>
#endif

namespace grinmark {
namespace {

// Appends to bytes what read(buffer, wanted) gives, until the end or past limit
// bytes: enough to tell a file that is too large. False with error set when a
// read fails; read returns the bytes it got, 0 at the end, or -1 with errno.
template <class Read>
bool ReadUpTo(std::size_t limit, std::string& bytes, int& error, Read read) {
  char buffer[65536];
  while (bytes.size() <= limit) {
    const std::size_t wanted = std::min(sizeof buffer, limit + 1 - bytes.size());
    const long got = read(buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

EBoundedRead ResultOf(bool read, std::size_t limit, const std::string& bytes) {
  if (!read) return EBoundedRead::kFailed;
  return bytes.size() > limit ? EBoundedRead::kTooLarge : EBoundedRead::kOk;
}

#if defined(GRINMARK_HAS_POSIX_FILES)

// Closes the descriptor it holds.
class CReadDescriptor {
 public:
  explicit CReadDescriptor(int fd) : m_fd(fd) {}
  CReadDescriptor(const CReadDescriptor&) = delete;
  CReadDescriptor& operator=(const CReadDescriptor&) = delete;
  ~CReadDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

EBoundedRead KindOf(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return EBoundedRead::kOk;
  return S_ISDIR(st.st_mode) ? EBoundedRead::kFolder : EBoundedRead::kNotRegular;
}

}  // namespace

EBoundedRead ReadBoundedFile(const std::string& path, std::size_t limit, std::string& bytes,
                             int& error) {
  bytes.clear();
  // Opening a FIFO without O_NONBLOCK waits for a writer; a device may wait
  // too. What is opened is looked at before it is read.
  const CReadDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (file.Get() < 0 || ::fstat(file.Get(), &st) != 0) {
    error = errno;
    return EBoundedRead::kFailed;
  }
  if (const EBoundedRead kind = KindOf(st); kind != EBoundedRead::kOk) return kind;
  const bool read = ReadUpTo(limit, bytes, error, [&](char* buffer, std::size_t wanted) {
    return static_cast<long>(::read(file.Get(), buffer, wanted));
  });
  return ResultOf(read, limit, bytes);
}

#else

}  // namespace

// Where the system has no descriptors, a file is looked at by its name first.
EBoundedRead ReadBoundedFile(const std::string& path, std::size_t limit, std::string& bytes,
                             int& error) {
  bytes.clear();
  std::error_code status;
  const auto type = std::filesystem::status(path, status).type();
  if (type == std::filesystem::file_type::directory) return EBoundedRead::kFolder;
  if (!status && type != std::filesystem::file_type::regular) return EBoundedRead::kNotRegular;
  std::ifstream file(path, std::ios::binary);
  if (status || !file) {
    error = status ? status.value() : ENOENT;
    return EBoundedRead::kFailed;
  }
  const bool read = ReadUpTo(limit, bytes, error, [&](char* buffer, std::size_t wanted) {
    file.read(buffer, static_cast<std::streamsize>(wanted));
    if (file.bad()) errno = EIO;
    return file.bad() ? -1L : static_cast<long>(file.gcount());
  });
  return ResultOf(read, limit, bytes);
}

#endif

}  // namespace grinmark
