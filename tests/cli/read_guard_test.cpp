#include "cli/read_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cli/mapped_file.h"
#include "filewrite/file_writer.h"
#include "filewrite/temporary_files.h"

namespace grinmark::testing {
namespace {

// The folder of the test's files. The death test's child runs the test's body
// again and inherits the variable, so it works in the parent's folder, and what
// it leaves behind shows there.
std::filesystem::path GuardFolder() {
  constexpr char kVariable[] = "GRINMARK_READ_GUARD_TEST_FOLDER";
  if (const char* folder = std::getenv(kVariable)) return folder;
  std::string folder = (std::filesystem::temp_directory_path() / "grinmark-guard-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return {};
  ::setenv(kVariable, folder.c_str(), 0);
  return folder;
}

// Maps a file of three pages in folder whole, then cuts it to nothing as
// "another program" would and removes it: its old bytes are gone.
::testing::AssertionResult MapShortenedFile(const std::filesystem::path& folder,
                                            CMappedFile& mapped) {
  const std::string path = (folder / ("mapped-" + std::to_string(getpid()))).string();
  const std::string content(3 * 4096, 'x');
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return ::testing::AssertionFailure() << "cannot create " << path;
  const bool written = ::write(fd, content.data(), content.size()) == ssize_t(content.size());
  const bool shortened = written && mapped.Map(fd, content.size()) && ::ftruncate(fd, 0) == 0;
  ::close(fd);
  // The mapping outlives the name; the death test's child, which never
  // returns from reading, leaves nothing behind either.
  std::filesystem::remove(path);
  if (!shortened) return ::testing::AssertionFailure() << "cannot map and shorten " << path;
  return ::testing::AssertionSuccess();
}

// Reads all of bytes, which must fault.
[[noreturn]] void ReadAll(std::string_view bytes) {
  volatile char sum = 0;
  for (const char c : bytes) sum = static_cast<char>(sum + c);
  std::exit(0);  // not reached: the bytes are gone
}

void RemoveGuardFolder(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  ::unsetenv("GRINMARK_READ_GUARD_TEST_FOLDER");
}

// A file mapped whole, then cut to nothing by "another program": reading its
// old bytes must end the run with the message and status 1, not a crash.
TEST(ReadGuardDeathTest, ShortenedMappedFileEndsTheRunWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path folder = GuardFolder();
  ASSERT_FALSE(folder.empty());
  CMappedFile mapped;
  ASSERT_TRUE(MapShortenedFile(folder, mapped));

  const auto readAll = [&] {
    const CReadGuard guard(mapped.Bytes(), "input shortened\n");
    ReadAll(mapped.Bytes());
  };
  EXPECT_EXIT(readAll(), ::testing::ExitedWithCode(1), "input shortened");
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a file was left in " << folder;
  RemoveGuardFolder(folder);
}

// What the run has written when the fault comes is taken back: an output
// appended to directly keeps its old bytes only, and a named temporary file
// goes.
TEST(ReadGuardDeathTest, ShortenedMappedFileTakesBackWhatWasWritten) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path folder = GuardFolder();
  ASSERT_FALSE(folder.empty());
  const std::string appended = (folder / "appended").string();
  const std::string temporary = "temporary";
  std::ofstream(appended, std::ios::binary) << "old\n";
  CMappedFile mapped;
  ASSERT_TRUE(MapShortenedFile(folder, mapped));

  const auto writeThenRead = [&] {
    const int out = ::open(appended.c_str(), O_WRONLY | O_APPEND);
    CFileWriter writer(out, "out");
    writer.Write("new bytes\n");
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    std::ofstream(folder / temporary) << "partial";
    if (out < 0 || folderFd < 0 || CTemporaryFiles::Note(folderFd, temporary.c_str()) < 0 ||
        std::filesystem::file_size(appended) != 14) {
      std::exit(2);  // the set-up failed: a different status than the guard's
    }
    const CReadGuard guard(mapped.Bytes(), "input shortened\n");
    ReadAll(mapped.Bytes());
  };
  EXPECT_EXIT(writeThenRead(), ::testing::ExitedWithCode(1), "input shortened");
  std::ifstream in(appended, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\n");
  EXPECT_FALSE(std::filesystem::exists(folder / temporary));
  RemoveGuardFolder(folder);
}

}  // namespace
}  // namespace grinmark::testing
