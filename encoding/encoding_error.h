// The failure of reading or writing a file in an encoding: bytes that cannot
// be taken as the encoding, or a character that it cannot hold.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace grinmark {

// what() is a UTF-8 message for the user; ByteOffset() the first offending
// byte, if any.
class CEncodingError : public std::runtime_error {
 public:
  static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);
  explicit CEncodingError(const std::string& message, std::size_t offset = kNoOffset)
      : std::runtime_error(message), m_nOffset(offset) {}
  std::size_t ByteOffset() const { return m_nOffset; }

 private:
  std::size_t m_nOffset;
};

}  // namespace grinmark
