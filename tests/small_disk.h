// A small disk for tests of full file systems: a tmpfs of 64 KiB mounted on a
// folder while the object lives, where the process may mount.
#pragma once

#include <sys/mount.h>

#include <filesystem>

namespace grinmark::testing {

// Mounted() is false where the process may not mount.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& folder) : m_folder(folder) {
    std::filesystem::create_directory(folder);
    m_bMounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (m_bMounted) ::umount2(m_folder.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool Mounted() const { return m_bMounted; }

 private:
  std::filesystem::path m_folder;
  bool m_bMounted = false;
};

}  // namespace grinmark::testing
