// Whole files as bytes for the document: bounded reading, and writing as
// CFileWriter does, so that a failed save leaves a replaced file as it was.
#pragma once

#include <cstddef>
#include <string>

namespace grinmark {

enum class EReadResult { kOk, kTooLarge, kFailed };

// Reads the regular file at path into bytes, never waiting to open it (a FIFO
// or a device is opened without blocking, looked at and refused). kTooLarge
// when it holds more than limit bytes (bytes then holds the first limit + 1
// bytes); kFailed with reason set to the system's text when it cannot be
// opened or read, or to texts::kReasonNotRegularFile for what is neither a
// regular file nor a folder.
EReadResult ReadFileBytes(const std::string& path, std::size_t limit, std::string& bytes,
                          std::string& reason);

// Makes the file at path hold bytes through CFileWriter::ReplaceFileContents: a regular
// file is replaced atomically, a linked or otherwise unreplaceable one written
// in place, a device or pipe directly (file_writer.h says when which). False
// with reason set to the system's text on failure.
bool TryReplaceFileContents(const std::string& path, const std::string& bytes, std::string& reason);

}  // namespace grinmark
