// A copy of a file's old content, made before the file is written in place and
// removed once the new content is safe; left, under a name that says whose
// copy it is, when the file could not be put back or the process was killed.
#pragma once

#include <sys/types.h>

#include <string>

#include "filewrite/unique_fd.h"

namespace grinmark {

class CFileBackup {
 public:
  // Copies the content of the file open for reading as fd, whose name is name,
  // into a new private file (0600) NAME.grinmark-backup (-2, -3... when taken)
  // in folder, or in the user's temporary folder when folder cannot take it,
  // and syncs both. Throws CFileWriteError for path (the name the caller gave)
  // with filewrite_texts::NoBackup when neither can.
  CFileBackup(int fd, const std::string& folder, const std::string& name, const std::string& path);
  // Removes the backup unless Keep was called.
  ~CFileBackup();
  // Not copyable.
  CFileBackup(const CFileBackup&) = delete;
  CFileBackup& operator=(const CFileBackup&) = delete;

  // Until this is called a signal that ends the process (CTemporaryFiles)
  // removes the backup; call it before the file starts to change.
  void Protect();
  // Copies the backup back over the file open as fd, cuts that to the old
  // size and syncs it. 0 or the errno of the failure.
  int RestoreInto(int fd) const;
  // Leaves the backup in place when this is destroyed.
  void Keep() { m_bKeep = true; }
  // Where the backup is.
  std::string Path() const;
  // The bytes the backup holds: the file's size when it was copied.
  off_t Size() const { return m_nSize; }

 private:
  // Makes the backup in folder; 0 or errno, with nothing left behind on failure.
  int MakeIn(int fd, const std::string& folder, const std::string& name);
  // Gives the backup of name the first free number (create(NAME) returns 0,
  // EEXIST for a name taken, or another errno) and notes it for removal on a
  // signal; 0 or errno.
  template <typename Create>
  int Name(const std::string& name, const Create& create);
  void Remove();

  CUniqueFd m_folder;
  CUniqueFd m_file;
  std::string m_strFolder;
  std::string m_strName;
  off_t m_nSize = 0;
  int m_nSlot = -1;  // in CTemporaryFiles until Protect
  bool m_bKeep = false;
};

}  // namespace grinmark
