// A file that could not be written: the name it was asked for under and the
// system's reason (an errno value).
#pragma once

#include <cstring>
#include <stdexcept>
#include <string>

namespace grinmark {

class CFileWriteError : public std::runtime_error {
 public:
  CFileWriteError(const std::string& path, int error)
      : std::runtime_error("cannot write '" + path + "': " + std::strerror(error)),
        m_strPath(path),
        m_nError(error) {}

  // The path as the caller gave it.
  const std::string& Path() const { return m_strPath; }
  int Error() const { return m_nError; }
  // The system's text for Error().
  std::string Reason() const { return std::strerror(m_nError); }

 private:
  std::string m_strPath;
  int m_nError;
};

}  // namespace grinmark
