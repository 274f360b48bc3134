#include "file_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

namespace grinmark {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

std::string SystemReason(int error) { return std::strerror(error); }

// Writes all of bytes and closes the file; false with reason on failure.
bool WriteAndClose(FilePtr file, const std::string& bytes, std::string& reason) {
  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size() &&
                       std::fflush(file.get()) == 0;
  int error = errno;
  const bool closed = std::fclose(file.release()) == 0;
  if (!closed && error == 0) error = errno;
  if (written && closed) return true;
  reason = SystemReason(error != 0 ? error : EIO);
  return false;
}

// Creates a file of a new name beside path, exclusively ("x": never an existing one).
FilePtr CreateTemporaryBeside(const std::string& path, std::string& tempPath, int& error) {
  std::random_device device;
  std::mt19937 generator(device());
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = path + ".~" + std::to_string(generator() % 1000000000u) + ".tmp";
    errno = 0;
    FilePtr file(std::fopen(tempPath.c_str(), "wbx"));
    if (file) return file;
    error = errno;
    if (error != EEXIST) break;
  }
  return nullptr;
}

bool WriteDirectly(const std::string& path, const std::string& bytes, std::string& reason) {
  errno = 0;
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    reason = SystemReason(errno);
    return false;
  }
  return WriteAndClose(std::move(file), bytes, reason);
}

}  // namespace

EReadResult ReadFileBytes(const std::string& path, std::size_t limit, std::string& bytes,
                          std::string& reason) {
  bytes.clear();
  errno = 0;
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    reason = SystemReason(errno);
    return EReadResult::Failed;
  }
  errno = 0;
  // Reads at most limit + 1 bytes: enough to tell a file that is too large.
  char buffer[65536];
  while (bytes.size() <= limit) {
    const std::size_t wanted = std::min(sizeof buffer, limit + 1 - bytes.size());
    const std::size_t got = std::fread(buffer, 1, wanted, file.get());
    bytes.append(buffer, got);
    if (got < wanted) break;
  }
  if (std::ferror(file.get())) {
    reason = SystemReason(errno != 0 ? errno : EIO);
    return EReadResult::Failed;
  }
  return bytes.size() > limit ? EReadResult::TooLarge : EReadResult::Ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& reason) {
  std::error_code ec;
  const fs::file_status target = fs::status(path, ec);
  if (fs::exists(target) && !fs::is_regular_file(target)) {
    return WriteDirectly(path, bytes, reason);
  }

  std::string tempPath;
  int error = 0;
  FilePtr file = CreateTemporaryBeside(path, tempPath, error);
  if (!file) {
    reason = SystemReason(error != 0 ? error : EIO);
    return false;
  }
  if (!WriteAndClose(std::move(file), bytes, reason)) {
    fs::remove(tempPath, ec);
    return false;
  }
  if (fs::exists(target)) fs::permissions(tempPath, target.permissions(), ec);
  fs::rename(tempPath, path, ec);
  if (ec) {
    reason = ec.message();
    fs::remove(tempPath, ec);
    return false;
  }
  return true;
}

}  // namespace grinmark
