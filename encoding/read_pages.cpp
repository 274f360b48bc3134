#include "encoding/read_pages.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace grinmark {
namespace {

std::atomic<const char*> g_begin{nullptr};
std::atomic<const char*> g_end{nullptr};

}  // namespace

CReadPages::CReadPages(std::string_view bytes) {
  g_end = nullptr;
  g_begin = bytes.data();
  g_end = bytes.data() + bytes.size();
}

CReadPages::~CReadPages() {
  g_end = nullptr;
  g_begin = nullptr;
}

void CReadPages::LetGo(std::string_view read) {
#if defined(MADV_DONTNEED)
  const char* const end = g_end;
  const char* const begin = g_begin;
  if (!begin || !end) return;
  const auto from = reinterpret_cast<std::uintptr_t>(std::max(read.data(), begin));
  const auto to = reinterpret_cast<std::uintptr_t>(std::min(read.data() + read.size(), end));
  static const auto kPage = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Only the pages that lie wholly inside: a neighbouring piece may still read
  // the others (which would only read them anew).
  const std::uintptr_t first = (from + kPage - 1) / kPage * kPage;
  const std::uintptr_t last = to / kPage * kPage;
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
#else
  (void)read;
#endif
}

void CReadPages::MapIn(std::string_view read) {
#if defined(MADV_POPULATE_READ)
  const char* const end = g_end;
  const char* const begin = g_begin;
  if (!begin || !end) return;
  const auto from = reinterpret_cast<std::uintptr_t>(std::max(read.data(), begin));
  const auto to = reinterpret_cast<std::uintptr_t>(std::min(read.data() + read.size(), end));
  if (to <= from) return;
  static const auto kPage = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = from / kPage * kPage;
  ::madvise(reinterpret_cast<void*>(first), to - first, MADV_POPULATE_READ);
#else
  (void)read;
#endif
}

}  // namespace grinmark
