#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cli_error.h"
#include "input_file.h"

namespace grinmark {
namespace {

unsigned NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666u & ~static_cast<unsigned>(mask);
}

// path with a symbolic link to an existing file replaced by that file's path.
std::string ResolvedPath(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::vector<char> buffer(PATH_MAX + 1);
  if (::realpath(path.c_str(), buffer.data()) == nullptr) return path;
  return buffer.data();
}

}  // namespace

COutputFile::COutputFile(std::string path) : m_strPath(std::move(path)) {
  if (m_strPath == "-") {
    m_nFd = STDOUT_FILENO;
    return;
  }
  struct stat st;
  if (::stat(m_strPath.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      m_nFd = ::open(m_strPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (m_nFd < 0) Fail(errno);
      m_bOwnsFd = true;
      return;
    }
    m_strPath = ResolvedPath(m_strPath);
    m_nMode = st.st_mode & 07777;
  } else if (errno == ENOENT) {
    m_nMode = NewFileMode();
  } else {
    Fail(errno);
  }
  OpenTemporary();
}

COutputFile::~COutputFile() {
  if (m_bOwnsFd && m_nFd >= 0) ::close(m_nFd);
  if (!m_strTemporary.empty()) ::unlink(m_strTemporary.c_str());
}

void COutputFile::OpenTemporary() {
  const std::size_t slash = m_strPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : m_strPath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? m_strPath : m_strPath.substr(slash + 1);
  std::string pattern = folder + (slash == std::string::npos ? "/." : ".") + name + ".XXXXXX";
  m_nFd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (m_nFd < 0) Fail(errno);
  m_bOwnsFd = true;
  m_strTemporary = pattern;
}

void COutputFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(m_nFd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void COutputFile::Commit() {
  if (!m_bOwnsFd) return;
  if (!m_strTemporary.empty()) {
    if (::fchmod(m_nFd, m_nMode) != 0 || ::fsync(m_nFd) != 0) Fail(errno);
  }
  const int fd = m_nFd;
  m_nFd = -1;
  if (::close(fd) != 0) Fail(errno);
  if (m_strTemporary.empty()) return;
  if (::rename(m_strTemporary.c_str(), m_strPath.c_str()) != 0) Fail(errno);
  m_strTemporary.clear();
}

void COutputFile::Fail(int error) const {
  const std::string name =
      m_strPath == "-" ? std::string("standard output") : DisplayName(m_strPath);
  throw CCliError(EExitCode::kInput,
                  "grinmark-cli: cannot write " + name + ": " + std::strerror(error));
}

}  // namespace grinmark
