/*
 * Keeps a second copy of a file's content while the original is overwritten. The constructor has
 * MakeIn copy, sync and name the backup, first in the file's folder and then in the temporary one.
 * Name also notes the backup for removal on a signal, until Protect ends that. RestoreInto copies
 * the content back, and the destructor deletes the backup unless it is to be kept.
 */
#include "filewrite/file_backup.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "filewrite/descriptor_io.h"
#include "filewrite/file_paths.h"
#include "filewrite/file_write_error.h"
#include "filewrite/filewrite_texts.h"
#include "filewrite/temporary_files.h"

namespace grinmark {
namespace {

constexpr int kMaxNumber = 100;  // backups of one name tried before giving up

// name cut to at most bytes bytes, not inside a UTF-8 sequence.
std::string CutName(const std::string& name, std::size_t bytes) {
  if (name.size() <= bytes) return name;
  // name[end] is the first byte dropped; while it continues a sequence, the cut moves back. "aé"
  // (3 bytes) cut to 2 becomes "a".
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

// The backup name of name with number (1: none).
std::string BackupName(const std::string& name, int number) {
  std::string suffix = filewrite_texts::kBackupSuffix;
  if (number > 1) {
    suffix += '-';
    suffix += std::to_string(number);
  }
  // The name is shortened, not the suffix, so that numbered names stay distinct: a 16-byte suffix
  // leaves 255 - 16 = 239 bytes.
  return CutName(name, NAME_MAX - suffix.size()) + suffix;
}

}  // namespace

CFileBackup::CFileBackup(int fd, const std::string& folder, const std::string& name,
                         const std::string& path) {
  const std::string temporary = file_paths::TemporaryFolder();
  std::string places = "'" + folder + "'";
  int error = MakeIn(fd, folder, name);
  // If both folders fail, the reason reported is the second one's.
  if (error != 0 && temporary != folder) {
    places += " or '" + temporary + "'";
    error = MakeIn(fd, temporary, name);
  }
  if (error != 0) {
    throw CFileWriteError(path, error, filewrite_texts::NoBackup(places, std::strerror(error)));
  }
}

CFileBackup::~CFileBackup() {
  if (!m_bKeep) Remove();
  CTemporaryFiles::Forget(m_nSlot);
}

int CFileBackup::MakeIn(int fd, const std::string& folder, const std::string& name) {
  m_folder.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!m_folder.IsOpen()) return errno;
  if (::faccessat(m_folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0) return errno;
  // Unnamed until the copy is whole and synced, so that a run killed while it
  // copies leaves no half backup under a name the user would trust.
  m_file.Reset(::openat(m_folder.Get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  const bool unnamed = m_file.IsOpen();
  if (!unnamed) {
    // O_EXCL turns a taken name into EEXIST, which moves the search to the next number and leaves
    // the existing file untouched.
    const int error = Name(name, [this](const char* backup) {
      m_file.Reset(::openat(m_folder.Get(), backup,
                            O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      return m_file.IsOpen() ? 0 : errno;
    });
    if (error != 0) return error;
  }
  int error = descriptor_io::CopyContent(fd, m_file.Get(), m_nSize);
  if (error == 0 && ::fsync(m_file.Get()) != 0) error = errno;
  if (error == 0 && unnamed) {
    error = Name(name, [this](const char* backup) {
      return descriptor_io::LinkUnnamed(m_file.Get(), m_folder.Get(), backup);
    });
  }
  // The new name is an entry of the folder, so the folder is synced as well as the file.
  if (error == 0) error = descriptor_io::SyncFolder(m_folder.Get());
  if (error == 0) m_strFolder = folder;
  // A constructor that throws runs no destructor, so a failed attempt has to clean up here.
  if (error != 0) Remove();
  return error;
}

template <typename Create>
int CFileBackup::Name(const std::string& name, const Create& create) {
  const int error = descriptor_io::TakeFreeName(
      kMaxNumber, [&name](int number) { return BackupName(name, number); }, create, m_strName);
  if (error == 0) m_nSlot = CTemporaryFiles::Note(m_folder.Get(), m_strName.c_str());
  return error;
}

void CFileBackup::Remove() {
  // m_strName is set only once this object has created or linked that name, so no one else's file
  // is unlinked.
  if (m_file.IsOpen() && !m_strName.empty()) ::unlinkat(m_folder.Get(), m_strName.c_str(), 0);
  m_strName.clear();
  m_file.Reset();
  CTemporaryFiles::Forget(m_nSlot);
}

// Once the file changes, the backup may hold the only whole copy of the old content.
void CFileBackup::Protect() { CTemporaryFiles::Forget(m_nSlot); }

int CFileBackup::RestoreInto(int fd) const {
  off_t copied = 0;
  int error = descriptor_io::CopyContent(m_file.Get(), fd, copied);
  if (error == 0 && copied != m_nSize) error = EIO;
  // Drops what longer new content left behind: with 100 old bytes and 150 new ones, the copy
  // covers the first 100 and this cuts the last 50.
  if (error == 0 && ::ftruncate(fd, m_nSize) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  return error;
}

std::string CFileBackup::Path() const {
  return m_strFolder == "/" ? "/" + m_strName : m_strFolder + "/" + m_strName;
}

}  // namespace grinmark
