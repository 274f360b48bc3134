// Owns one open file descriptor and closes it when destroyed.
#pragma once

#include <unistd.h>

#include <utility>

namespace grinmark {

class CUniqueFd {
 public:
  CUniqueFd() = default;
  explicit CUniqueFd(int fd) : m_nFd(fd) {}
  ~CUniqueFd() { Reset(); }
  CUniqueFd(CUniqueFd&& other) noexcept : m_nFd(std::exchange(other.m_nFd, -1)) {}
  CUniqueFd& operator=(CUniqueFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.m_nFd, -1));
    return *this;
  }
  // Not copyable.
  CUniqueFd(const CUniqueFd&) = delete;
  CUniqueFd& operator=(const CUniqueFd&) = delete;

  int Get() const { return m_nFd; }
  bool IsOpen() const { return m_nFd >= 0; }
  // Closes what is held and takes fd.
  void Reset(int fd = -1) {
    if (m_nFd >= 0) ::close(m_nFd);
    m_nFd = fd;
  }
  // Gives the descriptor up without closing it.
  int Release() { return std::exchange(m_nFd, -1); }

 private:
  int m_nFd = -1;
};

}  // namespace grinmark
