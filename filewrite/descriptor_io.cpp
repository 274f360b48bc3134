/*
 * Loops over the kernel's write and copy calls until all bytes have moved, since one call may take
 * fewer than asked. CopyContent lets the kernel copy between the files and falls back to
 * CopyByBuffer, which writes through WriteAllAt. Both paths use the count copied as the position
 * in both files, so neither descriptor's own offset moves.
 */
#include "filewrite/descriptor_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace grinmark::descriptor_io {
namespace {

// The most one write() call is asked for; the kernel takes a little under 2 GiB at most.
constexpr std::size_t kMaxWrite = std::size_t(1) << 30;
constexpr std::size_t kCopyBuffer = std::size_t(1) << 20;

// Copies with read and write calls what copy_file_range would not.
int CopyByBuffer(int from, int to, off_t& copied) {
  std::vector<char> buffer(kCopyBuffer);
  for (;;) {
    const ssize_t n = ::pread(from, buffer.data(), buffer.size(), copied);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    // copied grows only after the whole chunk is written, so after a failure it may be less than
    // what reached the file.
    const int error =
        WriteAllAt(to, std::string_view(buffer.data(), static_cast<std::size_t>(n)), copied);
    if (error != 0) return error;
    copied += n;
  }
}

}  // namespace

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), std::min(bytes.size(), kMaxWrite));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // A write that takes nothing and reports no error would repeat forever, so it ends as EIO.
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int WriteAllAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), std::min(bytes.size(), kMaxWrite), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += n;
  }
  return 0;
}

int CopyContent(int from, int to, off_t& copied) {
  copied = 0;
  for (;;) {
    // The call advances the offsets it is given; fresh copies keep copied as the one position.
    off_t in = copied;
    off_t out = copied;
    const ssize_t n = ::copy_file_range(from, &in, to, &out, kMaxWrite, 0);
    if (n < 0 && errno == EINTR) continue;
    // The fallback is taken only before the first byte; a later failure is returned as it is.
    if (n < 0 && copied == 0 &&
        (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
      return CopyByBuffer(from, to, copied);
    }
    if (n < 0) return errno;
    if (n == 0) return 0;
    copied += n;
  }
}

int SyncFolder(int folderFd) {
  if (::fsync(folderFd) == 0 || errno == EINVAL) return 0;
  return errno;
}

int LinkUnnamed(int fd, int folderFd, const char* name) {
  if (::linkat(fd, "", folderFd, name, AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  // Without the right to link by descriptor, through its name under /proc.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  // AT_SYMLINK_FOLLOW links the open file itself, not the /proc entry that points to it.
  if (::linkat(AT_FDCWD, self.c_str(), folderFd, name, AT_SYMLINK_FOLLOW) == 0) return 0;
  return errno;
}

}  // namespace grinmark::descriptor_io
