#include "encoding/read_pages.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/memory_pages.h"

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

namespace {

// Calls advise(first, last) with the page-aligned ends of the pages of read
// that lie in the registered mapping, whole pages only when whole, none when
// there is no mapping or no such page.
template <class Advise>
void ForPagesOf(std::string_view read, bool whole, Advise advise) {
  const char* const end = g_end;
  const char* const begin = g_begin;
  if (!begin || !end) return;
  const auto from = reinterpret_cast<std::uintptr_t>(std::max(read.data(), begin));
  const auto to = reinterpret_cast<std::uintptr_t>(std::min(read.data() + read.size(), end));
  const std::uintptr_t page = PageSize();
  const std::uintptr_t first = (whole ? from + page - 1 : from) / page * page;
  const std::uintptr_t last = whole ? to / page * page : (to + page - 1) / page * page;
  if (to > from && last > first) advise(reinterpret_cast<void*>(first), last - first);
}

}  // namespace

void CReadPages::LetGo(std::string_view read) {
  // Only the pages that lie wholly inside: a neighbouring piece may still read
  // the others (which would only read them anew).
  ForPagesOf(read, true, LetPagesGo);
}

void CReadPages::MapIn(std::string_view read) { ForPagesOf(read, false, MapInReadable); }

}  // namespace grinmark
