// Writes a regular file over its own content, keeping its inode (hard links,
// owner, mode, a mount on it), so that any failure puts the old content back
// and a killed run leaves the old content or a backup of it.
#pragma once

#include <string>
#include <string_view>

#include "filewrite/unique_fd.h"

namespace grinmark {

class CInPlaceWrite {
 public:
  // Opens the regular file target (its links followed) for reading and
  // writing and takes an exclusive flock on it (where the file system has
  // locks), held until this is destroyed, so that two writers never
  // interleave. path is the name the
  // caller gave, for errors. Throws CFileWriteError.
  CInPlaceWrite(const std::string& target, const std::string& path);
  // Not copyable.
  CInPlaceWrite(const CInPlaceWrite&) = delete;
  CInPlaceWrite& operator=(const CInPlaceWrite&) = delete;

  // Makes the file hold bytes: backs the old content up (CFileBackup),
  // reserves the room of bytes, writes them, cuts the file to their size,
  // syncs it and removes the backup. Throws CFileWriteError: before the file
  // is touched when no backup can be made or the room is not there; after,
  // with the old content put back, or, when even that fails, with the
  // backup kept and named in the reason.
  void Write(std::string_view bytes);

 private:
  // Reserves [0, size) of the file: 0 or errno.
  int Reserve(off_t size);
  // Writes bytes from the start, cuts and syncs: 0 or errno.
  int Overwrite(std::string_view bytes);

  std::string m_strTarget;
  std::string m_strPath;
  CUniqueFd m_file;
};

}  // namespace grinmark
