#include "platform/memory_pages.h"

#if __has_include(<sys/mman.h>) && __has_include(<unistd.h>)
#include <sys/mman.h>
#include <unistd.h>
#define GRINMARK_HAS_MMAN 1
#endif

namespace grinmark {
namespace {

constexpr std::size_t kFallbackPageSize = 4096;

// The advice of each request to madvise, or kNoAdvice where the system has none.
constexpr int kNoAdvice = -1;
#if defined(GRINMARK_HAS_MMAN) && defined(MADV_POPULATE_WRITE)
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = kNoAdvice;
#endif
#if defined(GRINMARK_HAS_MMAN) && defined(MADV_POPULATE_READ)
constexpr int kPopulateRead = MADV_POPULATE_READ;
#else
constexpr int kPopulateRead = kNoAdvice;
#endif
#if defined(GRINMARK_HAS_MMAN) && defined(MADV_DONTNEED)
constexpr int kDontNeed = MADV_DONTNEED;
#else
constexpr int kDontNeed = kNoAdvice;
#endif

// Hands the pages to madvise with advice. A request that the kernel does not
// know fails, and the pages are then touched as usual.
void Advise(const void* at, std::size_t bytes, int advice) {
  if (advice == kNoAdvice || bytes == 0) return;
#if defined(GRINMARK_HAS_MMAN)
  ::madvise(const_cast<void*>(at), bytes, advice);
#else
  (void)at;
#endif
}

}  // namespace

std::size_t PageSize() {
#if defined(GRINMARK_HAS_MMAN) && defined(_SC_PAGESIZE)
  static const std::size_t kPage = [] {
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : kFallbackPageSize;
  }();
  return kPage;
#else
  return kFallbackPageSize;
#endif
}

void MapInWritable(void* at, std::size_t bytes) { Advise(at, bytes, kPopulateWrite); }

void MapInReadable(const void* at, std::size_t bytes) { Advise(at, bytes, kPopulateRead); }

void LetPagesGo(const void* at, std::size_t bytes) { Advise(at, bytes, kDontNeed); }

}  // namespace grinmark
