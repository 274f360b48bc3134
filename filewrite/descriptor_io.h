// Whole-content reads and writes on open descriptors for the writer's parts:
// each returns 0 or the errno of the first call that failed, retrying EINTR.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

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

}  // namespace grinmark::descriptor_io
