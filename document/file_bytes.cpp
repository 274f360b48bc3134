#include "document/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/texts.h"
#include "filewrite/file_write_error.h"
#include "filewrite/file_writer.h"
#include "filewrite/unique_fd.h"

namespace grinmark {
namespace {

std::string SystemReason(int error) { return std::strerror(error); }

// Why the file of status st is not read, or empty for a regular file.
std::string NotReadReason(const struct stat& st) {
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return SystemReason(EISDIR);
  return texts::kReasonNotRegularFile;
}

}  // namespace

EReadResult ReadFileBytes(const std::string& path, std::size_t limit, std::string& bytes,
                          std::string& reason) {
  bytes.clear();
  // Opening a FIFO without O_NONBLOCK waits for a writer; a device may wait
  // too. What is opened is looked at before it is read.
  const CUniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (!file.IsOpen() || ::fstat(file.Get(), &st) != 0) {
    reason = SystemReason(errno);
    return EReadResult::kFailed;
  }
  reason = NotReadReason(st);
  if (!reason.empty()) return EReadResult::kFailed;
  // Reads at most limit + 1 bytes: enough to tell a file that is too large.
  char buffer[65536];
  while (bytes.size() <= limit) {
    const std::size_t wanted = std::min(sizeof buffer, limit + 1 - bytes.size());
    const ssize_t got = ::read(file.Get(), buffer, wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      reason = SystemReason(errno);
      return EReadResult::kFailed;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes.size() > limit ? EReadResult::kTooLarge : EReadResult::kOk;
}

bool TryReplaceFileContents(const std::string& path, const std::string& bytes,
                            std::string& reason) {
  try {
    CFileWriter::ReplaceFileContents(path, bytes);
    return true;
  } catch (const CFileWriteError& error) {
    reason = error.Reason();
    return false;
  }
}

}  // namespace grinmark
