#include "cli/mapped_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace grinmark {

CMappedFile::~CMappedFile() { Unmap(); }

CMappedFile::CMappedFile(CMappedFile&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)),
      m_nSize(std::exchange(other.m_nSize, 0)),
      m_nMapped(std::exchange(other.m_nMapped, 0)) {}

CMappedFile& CMappedFile::operator=(CMappedFile&& other) noexcept {
  if (this != &other) {
    Unmap();
    m_pData = std::exchange(other.m_pData, nullptr);
    m_nSize = std::exchange(other.m_nSize, 0);
    m_nMapped = std::exchange(other.m_nMapped, 0);
  }
  return *this;
}

bool CMappedFile::Map(int fd, std::size_t size) {
  Unmap();
  // The rest of a file's last page reads as 0; a file of whole pages gets a
  // page of zeros after it, the file mapped over the start of that room.
  static const auto kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t mapped = size % kPage == 0 ? size + kPage : size;
  void* room = nullptr;
  if (mapped != size) {
    room = ::mmap(nullptr, mapped, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED) return false;
  }
  void* const data = ::mmap(room, size, PROT_READ, MAP_PRIVATE | (room ? MAP_FIXED : 0), fd, 0);
  if (data == MAP_FAILED) {
    const int error = errno;
    if (room) ::munmap(room, mapped);
    errno = error;
    return false;
  }
  m_pData = data;
  m_nSize = size;
  m_nMapped = mapped;
  return true;
}

void CMappedFile::Unmap() {
  if (m_pData != nullptr) ::munmap(m_pData, m_nMapped);
  m_pData = nullptr;
  m_nSize = 0;
  m_nMapped = 0;
}

}  // namespace grinmark
