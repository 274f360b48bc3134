// The input of a run, a file or standard input, with the size limit: a regular
// file (standard input redirected from one too) is mapped into memory,
// anything else is read into a buffer that grows without copying.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "cli/mapped_file.h"

namespace grinmark {

class CInputFile {
 public:
  // The bytes of the file at path ("-": standard input), mapped if mayMap
  // allows. Throws CCliError (input) naming the file with the system's reason
  // when it cannot be read, and with the too-large message when it holds more
  // than limit bytes; reading stops there.
  static CInputFile Read(const std::string& path, std::size_t limit, bool mayMap = true);

  // True when Bytes() are a mapping of the file.
  bool IsMapped() const { return !m_mapped.Bytes().empty(); }
  // Valid while this object lives; Bytes().data()[Bytes().size()] reads as 0.
  std::string_view Bytes() const {
    return m_mapped.Bytes().empty() ? std::string_view(m_pRead.get(), m_nRead) : m_mapped.Bytes();
  }

 private:
  struct SFree {
    void operator()(char* bytes) const { std::free(bytes); }
  };

  // The bytes of the open file fd, named path in messages.
  static CInputFile FromDescriptor(int fd, const std::string& path, std::size_t limit, bool mayMap);
  // Reads fd to its end into m_pRead.
  void ReadAll(int fd, const std::string& path, std::size_t limit, std::size_t sizeHint);

  CMappedFile m_mapped;
  // When the input is not mapped: from malloc, so that growing a big buffer
  // moves its pages instead of copying them.
  std::unique_ptr<char, SFree> m_pRead;
  std::size_t m_nRead = 0;
};

// The name of path for messages: the path as given ("-": standard input).
std::string DisplayName(const std::string& path);
// The message for an input at path that cannot be read, for reason.
std::string CannotReadMessage(const std::string& path, const std::string& reason);
// The message for an input at path that holds more than limit bytes.
std::string TooLargeMessage(const std::string& path, std::size_t limit);

}  // namespace grinmark
