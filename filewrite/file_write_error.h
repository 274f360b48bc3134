// A file that could not be written: the name it was asked for under, the
// system's reason (an errno value) and the text that says what happened.
#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

namespace grinmark {

class CFileWriteError : public std::runtime_error {
 public:
  // reason: what the user is told; the system's text for error unless given.
  // keptBackup: where the old content of a file that could not be put back
  // is kept.
  CFileWriteError(const std::string& path, int error, const std::string& reason = "",
                  const std::string& keptBackup = "")
      : std::runtime_error("cannot write '" + path +
                           "': " + (reason.empty() ? std::strerror(error) : reason)),
        m_strPath(path),
        m_nError(error),
        m_strReason(reason.empty() ? std::strerror(error) : reason),
        m_strKeptBackup(keptBackup) {}

  // The path as the caller gave it.
  const std::string& Path() const { return m_strPath; }
  int Error() const { return m_nError; }
  // Why the file was not written: the system's text for Error(), with what
  // became of the old content where that is not simply "unchanged".
  const std::string& Reason() const { return m_strReason; }
  // The backup that holds the old content, or empty when the file is as it
  // was (or was never there).
  const std::string& KeptBackup() const { return m_strKeptBackup; }

 private:
  std::string m_strPath;
  int m_nError;
  std::string m_strReason;
  std::string m_strKeptBackup;
};

}  // namespace grinmark
