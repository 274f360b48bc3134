#include "filewrite/in_place_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "filewrite/descriptor_io.h"
#include "filewrite/file_backup.h"
#include "filewrite/file_paths.h"
#include "filewrite/file_write_error.h"
#include "filewrite/filewrite_texts.h"

namespace grinmark {

CInPlaceWrite::CInPlaceWrite(const std::string& target, const std::string& path)
    : m_strTarget(target), m_strPath(path) {
  // Read as well as written: the backup is read from it, and posix_fallocate
  // keeps what is there only when it can read it.
  m_file.Reset(::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!m_file.IsOpen() && errno == EACCES &&
      ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0) {
    throw CFileWriteError(path, EACCES, filewrite_texts::kWriteOnly);
  }
  if (!m_file.IsOpen()) throw CFileWriteError(path, errno);
  while (::flock(m_file.Get(), LOCK_EX) != 0) {
    // A file system without locks is written unlocked, as other programs do.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) break;
    if (errno != EINTR) throw CFileWriteError(path, errno);
  }
}

void CInPlaceWrite::Write(std::string_view bytes) {
  CFileBackup backup(m_file.Get(), file_paths::FolderOf(m_strTarget),
                     file_paths::NameOf(m_strTarget), m_strPath);
  // posix_fallocate may lengthen the file: from here on it may change.
  backup.Protect();
  int error = Reserve(static_cast<off_t>(bytes.size()));
  // Room reserved past the end goes again, and a lengthened file is cut back;
  // the backup is put back only when that fails.
  if (error != 0 && ::ftruncate(m_file.Get(), backup.Size()) == 0) {
    throw CFileWriteError(m_strPath, error);
  }
  if (error == 0) error = Overwrite(bytes);
  if (error == 0) return;
  if (backup.RestoreInto(m_file.Get()) == 0) throw CFileWriteError(m_strPath, error);
  backup.Keep();
  throw CFileWriteError(m_strPath, error,
                        filewrite_texts::BackupKept(std::strerror(error), backup.Path()),
                        backup.Path());
}

int CInPlaceWrite::Reserve(off_t size) {
  if (size == 0) return 0;
  // Blocks past the end are reserved without lengthening the file, so that
  // the old content stays as it is until it is written over.
  if (::fallocate(m_file.Get(), FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  // The file system cannot reserve: posix_fallocate writes what is missing.
  return ::posix_fallocate(m_file.Get(), 0, size);
}

int CInPlaceWrite::Overwrite(std::string_view bytes) {
  if (const int error = descriptor_io::WriteAllAt(m_file.Get(), bytes, 0); error != 0) {
    return error;
  }
  if (::ftruncate(m_file.Get(), static_cast<off_t>(bytes.size())) != 0) return errno;
  if (::fsync(m_file.Get()) != 0) return errno;
  return 0;
}

}  // namespace grinmark
