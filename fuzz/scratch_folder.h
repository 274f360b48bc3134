// A folder of this process's own for the files a fuzz target writes (libFuzzer's
// workers are separate processes), made at first use and removed at exit.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace grinmark::testing {

class CScratchFolder {
 public:
  static const std::filesystem::path& Path() {
    static const CScratchFolder folder;
    return folder.m_path;
  }
  // A file in the folder named name.
  static std::string File(const std::string& name) { return (Path() / name).string(); }

  ~CScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  CScratchFolder(const CScratchFolder&) = delete;
  CScratchFolder& operator=(const CScratchFolder&) = delete;

 private:
  // In memory (/dev/shm) where the system has it: the targets write a file for
  // every input.
  static std::filesystem::path Parent() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
  }

  CScratchFolder() : m_path(Parent() / ("grinmark-fuzz-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }

  std::filesystem::path m_path;
};

}  // namespace grinmark::testing
