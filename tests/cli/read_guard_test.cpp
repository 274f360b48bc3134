#include "cli/read_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/mapped_file.h"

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

// A file mapped whole, then cut to nothing by "another program": reading its
// old bytes must end the run with the message and status 1, not a crash.
TEST(ReadGuardDeathTest, ShortenedMappedFileEndsTheRunWithItsMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path folder = GuardFolder();
  ASSERT_FALSE(folder.empty());
  const std::string path = (folder / ("mapped-" + std::to_string(getpid()))).string();
  const std::string content(3 * 4096, 'x');
  {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, content.data(), content.size()), ssize_t(content.size()));
    ::close(fd);
  }
  const int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  CMappedFile mapped;
  ASSERT_TRUE(mapped.Map(fd, content.size()));
  ASSERT_EQ(::ftruncate(fd, 0), 0);
  ::close(fd);
  // The mapping outlives the name; the child, which never returns from
  // readAll, leaves nothing behind either.
  std::filesystem::remove(path);

  const auto readAll = [&] {
    const CReadGuard guard(mapped.Bytes(), "input shortened\n");
    volatile char sum = 0;
    for (const char c : mapped.Bytes()) sum = static_cast<char>(sum + c);
    std::exit(0);  // not reached: the bytes are gone
  };
  EXPECT_EXIT(readAll(), ::testing::ExitedWithCode(1), "input shortened");
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "a file was left in " << folder;
  std::filesystem::remove_all(folder);
  ::unsetenv("GRINMARK_READ_GUARD_TEST_FOLDER");
}

}  // namespace
}  // namespace grinmark::testing
