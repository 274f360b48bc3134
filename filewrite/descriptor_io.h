// Whole-content reads and writes on open descriptors for the writer's parts:
// each returns 0 or the errno of the first call that failed, retrying EINTR.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace grinmark::descriptor_io {

// Writes all of bytes at fd's offset.
int WriteAll(int fd, std::string_view bytes);
// Writes all of bytes at offset of fd, leaving its offset alone.
int WriteAllAt(int fd, std::string_view bytes, off_t offset);
// Copies the content of from (from its start to its end) over the start of
// to, whose offset is left alone; copied is set to the bytes copied.
int CopyContent(int from, int to, off_t& copied);
// fsync of a folder; a file system that cannot sync one (EINVAL) counts as
// done.
int SyncFolder(int folderFd);
// Gives the unnamed file (O_TMPFILE) open as fd the name name in the folder
// open as folderFd; EEXIST when the name is taken.
int LinkUnnamed(int fd, int folderFd, const char* name);

// Tries create(name) (0 or an errno) with nameOf(1), nameOf(2), ... up to
// attempts names until one is not taken (EEXIST): 0 with that name in taken,
// or the errno that ended the search.
template <typename NameOf, typename Create>
int TakeFreeName(int attempts, const NameOf& nameOf, const Create& create, std::string& taken) {
  for (int number = 1; number <= attempts; ++number) {
    std::string name = nameOf(number);
    const int error = create(name.c_str());
    if (error == 0) {
      taken = std::move(name);
      return 0;
    }
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

}  // namespace grinmark::descriptor_io
