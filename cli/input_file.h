// The input of a run, a file or standard input, with the size limit: a regular
// file is mapped into memory, anything else is read into a buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "mapped_file.h"

namespace grinmark {

class CInputFile {
 public:
  // The bytes of the file at path ("-": standard input). Throws CCliError
  // (input) naming the file with the system's reason when it cannot be read,
  // and with the too-large message when it holds more than limit bytes;
  // reading stops there.
  static CInputFile Read(const std::string& path, std::size_t limit);

  // Valid while this object lives.
  std::string_view Bytes() const {
    return m_mapped.Bytes().empty() ? std::string_view(m_strRead) : m_mapped.Bytes();
  }

 private:
  CMappedFile m_mapped;
  std::string m_strRead;  // when the input is not mapped
};

// The name of path for messages ("-": standard input).
std::string DisplayName(const std::string& path);
// The message for an input at path that cannot be read, for reason.
std::string CannotReadMessage(const std::string& path, const std::string& reason);

}  // namespace grinmark
