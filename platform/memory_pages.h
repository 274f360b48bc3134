// The pages of this process's memory: their size, and the requests that have
// the system map pages in ahead of their use or take them back. Where the
// system has no such request, a request does nothing and pages come and go
// as they are touched.
#pragma once

#include <cstddef>

namespace grinmark {

// The size of a page of memory: the system's, or 4096 where it does not tell.
std::size_t PageSize();

// Has the system map in, writable, the pages of [at, at + bytes), which must
// start and end on page boundaries; their first writes then find them in place.
void MapInWritable(void* at, std::size_t bytes);

// Has the system read in, ahead of their reading, the pages of a mapping
// [at, at + bytes), which must start and end on page boundaries.
void MapInReadable(const void* at, std::size_t bytes);

// Drops from this process's memory the pages of [at, at + bytes), which must
// start and end on page boundaries and lie in a read-only mapping of a file:
// reading them again reads them from the file anew.
void LetPagesGo(const void* at, std::size_t bytes);

}  // namespace grinmark
