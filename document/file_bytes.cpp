/*
 * Reads a file in chunks up to the caller's limit and leaves writing to CFileWriter, turning
 * failures of both into a return value and a reason text.
 */
#include "document/file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "filewrite/file_write_error.h"
#include "filewrite/file_writer.h"

namespace grinmark {
namespace {

struct SFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, SFileCloser>;

std::string SystemReason(int error) { return std::strerror(error); }

}  // namespace

EReadResult ReadFileBytes(const std::string& path, std::size_t limit, std::string& bytes,
                          std::string& reason) {
  bytes.clear();
  errno = 0;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    reason = SystemReason(errno);
    return EReadResult::kFailed;
  }
  errno = 0;
  // Reads at most limit + 1 bytes: enough to tell a file that is too large.
  char buffer[65536];
  while (bytes.size() <= limit) {
    // With limit 10, the first request is 11 bytes: a 10-byte file comes up short and is kOk, an
    // 11-byte one fills it and is kTooLarge.
    const std::size_t wanted = std::min(sizeof buffer, limit + 1 - bytes.size());
    const std::size_t got = std::fread(buffer, 1, wanted, file.get());
    bytes.append(buffer, got);
    if (got < wanted) break;
  }
  if (std::ferror(file.get())) {
    // A failed fread need not set errno; EIO then keeps the reason from reading as success.
    reason = SystemReason(errno != 0 ? errno : EIO);
    return EReadResult::kFailed;
  }
  return bytes.size() > limit ? EReadResult::kTooLarge : EReadResult::kOk;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& reason) {
  // Only CFileWriteError becomes false; other exceptions reach the caller.
  try {
    CFileWriter::WriteWhole(path, bytes);
    return true;
  } catch (const CFileWriteError& error) {
    reason = error.Reason();
    return false;
  }
}

}  // namespace grinmark
