/*
 * Owns at most one private read-only mapping; a null pointer with size 0 stands for none. Moves
 * and Unmap return to that state, so no mapping is released twice.
 */
#include "cli/mapped_file.h"

#include <sys/mman.h>

#include <utility>

namespace grinmark {

CMappedFile::~CMappedFile() { Unmap(); }

CMappedFile::CMappedFile(CMappedFile&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)), m_nSize(std::exchange(other.m_nSize, 0)) {}

CMappedFile& CMappedFile::operator=(CMappedFile&& other) noexcept {
  if (this != &other) {
    Unmap();
    m_pData = std::exchange(other.m_pData, nullptr);
    m_nSize = std::exchange(other.m_nSize, 0);
  }
  return *this;
}

bool CMappedFile::Map(int fd, std::size_t size) {
  Unmap();
  void* const data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  // MAP_FAILED is not null, so it must not reach m_pData, where Unmap would take it for a mapping.
  if (data == MAP_FAILED) return false;
  m_pData = data;
  m_nSize = size;
  return true;
}

void CMappedFile::Unmap() {
  if (m_pData != nullptr) ::munmap(m_pData, m_nSize);
  m_pData = nullptr;
  m_nSize = 0;
}

}  // namespace grinmark
