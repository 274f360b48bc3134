#include "cli/input_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace grinmark::testing {
namespace {

// Mapped or read, a file of any length reads as 0 right after its end, a file
// of whole pages too.
TEST(InputFileTest, ReadsAsZeroAfterTheEnd) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("grinmark-input-" + std::to_string(::getpid()));
  for (const std::size_t size : {std::size_t(1), page - 1, page, 3 * page}) {
    {
      std::ofstream out(path, std::ios::binary);
      out << std::string(size, 'x');
    }
    for (const bool mayMap : {true, false}) {
      SCOPED_TRACE(::testing::Message() << size << " bytes, " << (mayMap ? "mapped" : "read"));
      const CInputFile input = CInputFile::Read(path.string(), std::size_t(1) << 30, mayMap);
      EXPECT_EQ(input.IsMapped(), mayMap);
      ASSERT_EQ(input.Bytes(), std::string(size, 'x'));
      EXPECT_EQ(input.Bytes().data()[size], '\0');
    }
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace grinmark::testing
