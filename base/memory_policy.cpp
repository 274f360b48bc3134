#include "base/memory_policy.h"

#include <algorithm>
#include <cstdint>

#include "base/parallel_pieces.h"
#include "platform/memory_pages.h"

namespace grinmark {
namespace {

// The system's own work of mapping in pages gets no faster past a few threads
// (22 MB: about 8 ms on one thread, 4 ms on four, 6 to 12 ms on fifteen).
constexpr std::size_t kMapInThreads = 4;

}  // namespace

std::size_t MapInThreads(std::size_t pieces) { return std::min(pieces, kMapInThreads); }

void MapInPiece(char* begin, char* end, std::size_t k, std::size_t count) {
  const std::uintptr_t page = PageSize();
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page;
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / page;
  if (last <= first) return;
  const std::uintptr_t from = first + (last - first) * k / count;
  const std::uintptr_t to = first + (last - first) * (k + 1) / count;
  if (to > from) MapInWritable(reinterpret_cast<void*>(from * page), (to - from) * page);
}

void MapIn(char* begin, char* end, std::size_t pieces) {
  const std::size_t threads = MapInThreads(pieces);
  if (threads < 2) return;
  RunPieces(threads, [&](std::size_t k) { MapInPiece(begin, end, k, threads); });
}

void ReserveMappedIn(std::string& out, std::size_t size, std::size_t capacity, std::size_t pieces) {
  out.clear();
  out.reserve(std::max(size, capacity));
  MapIn(out.data(), out.data() + size, pieces);
}

}  // namespace grinmark
