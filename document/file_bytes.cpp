/*
 * Turns the outcomes of a bounded read, and the writer's exception, into a plain result with a
 * reason text that the document can put in its messages.
 */
#include "document/file_bytes.h"

#include <cerrno>
#include <cstring>

#include "engine/texts.h"
#include "filewrite/file_write_error.h"
#include "filewrite/file_writer.h"
#include "platform/bounded_file.h"

namespace grinmark {

EReadResult ReadFileBytes(const std::string& path, std::size_t limit, std::string& bytes,
                          std::string& reason) {
  int error = 0;
  switch (ReadBoundedFile(path, limit, bytes, error)) {
    case EBoundedRead::kOk:
      return EReadResult::kOk;
    case EBoundedRead::kTooLarge:
      // reason stays as the caller passed it; the document shows a fixed text instead.
      return EReadResult::kTooLarge;
    case EBoundedRead::kFolder:
      reason = std::strerror(EISDIR);
      return EReadResult::kFailed;
    case EBoundedRead::kNotRegular:
      reason = texts::kReasonNotRegularFile;
      return EReadResult::kFailed;
    case EBoundedRead::kFailed:
      reason = std::strerror(error);
      return EReadResult::kFailed;
  }
  // Only a value without a case above gets here, again with reason unchanged.
  return EReadResult::kFailed;
}

bool TryReplaceFileContents(const std::string& path, const std::string& bytes,
                            std::string& reason) {
  // Only CFileWriteError becomes false; other exceptions, such as std::bad_alloc, reach the
  // caller.
  try {
    CFileWriter::ReplaceFileContents(path, bytes);
    return true;
  } catch (const CFileWriteError& error) {
    reason = error.Reason();
    return false;
  }
}

}  // namespace grinmark
