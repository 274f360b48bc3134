// Whole files as bytes for the document: bounded reading, and writing through
// a temporary file beside the target that is renamed into place, so that a
// failed write never leaves a half-written or emptied file behind.
#pragma once

#include <cstddef>
#include <string>

namespace grinmark {

enum class EReadResult { Ok, TooLarge, Failed };

// Reads the file at path into bytes. TooLarge when it holds more than limit
// bytes (bytes then holds the first limit + 1 bytes); Failed with reason set
// to the system's text when it cannot be opened or read.
EReadResult ReadFileBytes(const std::string& path, std::size_t limit, std::string& bytes,
                          std::string& reason);

// Replaces the file at path by bytes: written to a new temporary file in the
// same folder, then renamed over path (keeping an existing file's permissions).
// An existing path that is not a regular file (a device, a pipe) is written
// directly. False with reason set to the system's text on failure; the file at
// path is then as it was.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& reason);

}  // namespace grinmark
