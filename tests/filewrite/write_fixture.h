// The filewrite tests' fixture: a fresh folder per test with helper verbs, and
// a child process that runs as an unprivileged user.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "filewrite/file_writer.h"
#include "tests/small_disk.h"

namespace grinmark::testing {

inline const std::string kOld = "old text, longer than the new one\n";
inline const std::string kNew = "新しい\r\n";
inline constexpr uid_t kNobody = 65534;

class FileWriterTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "grinmark-filewrite.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    // Searchable by the unprivileged user that some tests become.
    ::chmod(m_dir.c_str(), 0755);
    m_nOldUmask = ::umask(027);
  }

  void TearDown() override {
    ::umask(m_nOldUmask);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir, ignored)) {
      if (entry.is_directory(ignored)) ::chmod(entry.path().c_str(), 0755);
    }
    std::filesystem::remove_all(m_dir, ignored);
  }

  std::string Path(const std::string& name) const { return (m_dir / name).string(); }
  std::string Put(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
    std::ofstream(m_dir / name, std::ios::binary) << bytes;
    ::chmod(Path(name).c_str(), mode);
    return Path(name);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(m_dir / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  struct stat Status(const std::string& name) const {
    struct stat st {};
    ::lstat(Path(name).c_str(), &st);
    return st;
  }
  // Names in folder (relative to the test folder), sorted, hidden ones included.
  std::vector<std::string> Entries(const std::string& folder = "") const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path m_dir;
  mode_t m_nOldUmask = 0;
};

// Writes bytes to path the way the document does (whole) or grinmark-cli does
// (in pieces, then Commit).
inline void WriteTo(const std::string& path, const std::string& bytes, bool inPieces) {
  if (!inPieces) {
    CFileWriter::ReplaceFileContents(path, bytes);
    return;
  }
  CFileWriter writer(path);
  const std::size_t half = bytes.size() / 2;
  writer.Write(std::string_view(bytes).substr(0, half));
  writer.Write(std::string_view(bytes).substr(half));
  writer.Commit();
}

// Runs body in a child process as an unprivileged user (nobody when this runs
// as root); its exit status, or -1 when privileges cannot be dropped.
inline int AsUnprivilegedUser(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(99);
    }
    if (::geteuid() == 0) ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return -2;
  return WEXITSTATUS(status) == 99 ? -1 : WEXITSTATUS(status);
}

}  // namespace grinmark::testing
