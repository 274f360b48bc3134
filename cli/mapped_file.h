// A read-only view of a whole regular file through a memory mapping, which it
// owns: the bytes are read from the page cache as they are used, not copied.
#pragma once

#include <cstddef>
#include <string_view>

namespace grinmark {

class CMappedFile {
 public:
  CMappedFile() = default;
  // Unmaps the file.
  ~CMappedFile();
  // Movable, not copyable: one owner unmaps.
  CMappedFile(CMappedFile&& other) noexcept;
  CMappedFile& operator=(CMappedFile&& other) noexcept;
  CMappedFile(const CMappedFile&) = delete;
  CMappedFile& operator=(const CMappedFile&) = delete;

  // Maps the first size bytes (size > 0) of the open file fd, which may be
  // closed afterwards. False, with errno set, when the system refuses (a file
  // of a kind that cannot be mapped); the view is then empty.
  bool Map(int fd, std::size_t size);

  // Valid while this object lives; Bytes().data()[Bytes().size()] reads as 0.
  // A file that another program shortens meanwhile makes reading past its
  // new end fail (the system's SIGBUS).
  std::string_view Bytes() const { return {static_cast<const char*>(m_pData), m_nSize}; }

 private:
  void Unmap();

  void* m_pData = nullptr;
  std::size_t m_nSize = 0;
  std::size_t m_nMapped = 0;  // with the page of zeros after a file of whole pages
};

}  // namespace grinmark
