// One output of a run: standard output or a file, written through CFileWriter
// so that a failed run leaves a replaced file untouched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "filewrite/file_writer.h"

namespace grinmark {

// An output's path as messages name it: "standard output" for "-".
std::string OutputName(const std::string& path);

class COutputFile {
 public:
  // Opens the output for path ("-": standard output) as CFileWriter does
  // (file_writer.h: a regular file is replaced atomically, a linked one written
  // in place, a device, pipe or /dev/stdout directly). Throws CCliError
  // (input) naming the file with the system's reason.
  explicit COutputFile(const std::string& path);

  void Write(std::string_view bytes);
  // Puts the whole content in place.
  void Commit();

 private:
  template <typename Action>
  void ReportingFailure(const Action& action);

  std::string m_strPath;
  std::optional<CFileWriter> m_writer;  // empty only while construction fails
};

}  // namespace grinmark
