/*
 * Passes opening, writing and committing on to a CFileWriter, each through ReportingFailure, so
 * that a caller sees a failed write as a CCliError naming the output.
 */
#include "cli/output_file.h"

#include <unistd.h>

#include "cli/cli_error.h"
#include "cli/cli_texts.h"
#include "cli/input_file.h"
#include "filewrite/file_write_error.h"

namespace grinmark {

COutputFile::COutputFile(const std::string& path) : m_strPath(path) {
  ReportingFailure([this] {
    if (m_strPath == "-") {
      m_writer.emplace(STDOUT_FILENO, m_strPath);
    } else {
      m_writer.emplace(m_strPath);
    }
  });
}

void COutputFile::Write(std::string_view bytes) {
  ReportingFailure([this, bytes] { m_writer->Write(bytes); });
}

std::string OutputName(const std::string& path) {
  return path == "-" ? std::string(cli_texts::kStandardOutput) : DisplayName(path);
}

void COutputFile::Commit() {
  ReportingFailure([this] { m_writer->Commit(); });
}

// Only CFileWriteError is translated; other exceptions pass unchanged. The path is stored before
// the writer is opened, so even a failed opening can be named.
template <typename Action>
void COutputFile::ReportingFailure(const Action& action) {
  try {
    action();
  } catch (const CFileWriteError& error) {
    throw CCliError(EExitCode::kInput,
                    cli_texts::CannotWrite(OutputName(m_strPath), error.Reason()));
  }
}

}  // namespace grinmark
