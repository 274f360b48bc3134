// Reading a whole file of bounded size without ever waiting to open it: a FIFO
// or a device is opened without blocking, looked at and refused, not read.
#pragma once

#include <cstddef>
#include <string>

namespace grinmark {

enum class EBoundedRead { kOk, kTooLarge, kFolder, kNotRegular, kFailed };

// Reads the regular file at path into bytes. kTooLarge when it holds more than
// limit bytes (bytes then holds its first limit + 1 bytes); kFolder or
// kNotRegular for what is a folder or neither a folder nor a regular file;
// kFailed, with error set to the system's error number, when it cannot be
// opened or read.
EBoundedRead ReadBoundedFile(const std::string& path, std::size_t limit, std::string& bytes,
                             int& error);

}  // namespace grinmark
