#include "heap_warmup.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>

#include "parallel_chunks.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace grinmark {

namespace {

// Below this a run is quick whatever the heap does.
constexpr std::size_t kWorthWarming = std::size_t(8) << 20;
// Fewer threads than this leave the heap as it is.
constexpr std::size_t kWarmingThreads = 4;
// Pages are at least this big; touching each one at this step maps all in.
constexpr std::size_t kPage = 4096;

}  // namespace

std::size_t HeapForRun(std::size_t inputBytes, std::size_t textCapacity) {
  // The text comes first, then about as much again for the pass's lists and
  // the output buffers. Room for a text far longer than the input would be
  // warmed up in vain: nothing then.
  if (textCapacity > 2 * inputBytes) return 0;
  return std::max(textCapacity, inputBytes) + inputBytes;
}

void WarmUpHeap(std::size_t bytes, const std::function<void()>& alongside) {
#if defined(__GLIBC__)
  // On a few threads the pages would be mapped in no faster than where they
  // are first used, and unused ones for nothing.
  if (bytes < kWorthWarming || ThreadLimit() < kWarmingThreads) return;
  mallopt(M_MMAP_MAX, 0);  // big blocks from the heap too, so that freed ones are reused
  mallopt(M_TRIM_THRESHOLD, INT_MAX);  // and not given back to the system
  mallopt(M_ARENA_MAX, 1);             // one heap for every thread
  const std::unique_ptr<char[]> block(new (std::nothrow) char[bytes]);
  if (!block) return;
  const std::size_t slices = ChunkCount(bytes);
  const std::size_t slice = bytes / slices;
  RunChunks(slices + 1, [&](std::size_t k) {
    if (k == slices) {
      if (alongside) alongside();
      return;
    }
    // One byte a page maps the page in; the system hands it out zeroed.
    volatile char* const begin = block.get() + k * slice;
    const std::size_t length = k + 1 < slices ? slice : bytes - k * slice;
    for (std::size_t at = 0; at < length; at += kPage) begin[at] = 0;
  });
#else
  (void)bytes;
  (void)alongside;
#endif
}

}  // namespace grinmark
