// A fresh anonymous mapping of some pages for the tests of what maps pages in
// and lets them go: none of its pages is touched until a test touches it.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <vector>

namespace grinmark::testing {

class CFreshPages {
 public:
  static std::size_t PageBytes() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }
  // True when the system can be asked to map in pages ahead of their writing.
  static bool CanMapInAhead() {
#ifdef MADV_POPULATE_WRITE
    const CFreshPages probe(1);
    return probe.Mapped() && ::madvise(probe.Begin(), probe.Size(), MADV_POPULATE_WRITE) == 0;
#else
    return false;
#endif
  }

  explicit CFreshPages(std::size_t pages)
      : m_nSize(pages * PageBytes()),
        m_pData(
            ::mmap(nullptr, m_nSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
  ~CFreshPages() {
    if (m_pData != MAP_FAILED) ::munmap(m_pData, m_nSize);
  }
  // Not copyable: it owns the mapping.
  CFreshPages(const CFreshPages&) = delete;
  CFreshPages& operator=(const CFreshPages&) = delete;

  bool Mapped() const { return m_pData != MAP_FAILED; }
  char* Begin() const { return static_cast<char*>(m_pData); }
  char* Page(std::size_t k) const { return Begin() + k * PageBytes(); }
  std::size_t Size() const { return m_nSize; }
  // Which of its pages the system holds in memory; empty when it does not tell.
  std::vector<bool> Resident() const {
    std::vector<unsigned char> flags(m_nSize / PageBytes());
    if (::mincore(m_pData, m_nSize, flags.data()) != 0) return {};
    std::vector<bool> resident;
    for (const unsigned char flag : flags) resident.push_back((flag & 1) != 0);
    return resident;
  }

 private:
  std::size_t m_nSize;
  void* m_pData;
};

}  // namespace grinmark::testing
