// Writes one file of the user's: what the document saves and grinmark-cli's
// outputs. The whole contract of how a file is written lives here.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace grinmark {

class CInPlaceWrite;

// What is found at the path decides how it is written:
//
// - A regular file that the user may not write (access(2) with the effective
//   IDs, as the shell's ">" checks) is refused with the system's reason
//   ("Permission denied") and left alone.
// - A regular file, or a name that does not exist yet, is replaced atomically
//   (kReplace): the bytes go to a new file in the target's folder, unnamed
//   (O_TMPFILE) where the file system offers it, else created 0600 with
//   O_EXCL under a short hidden name of its own. At Commit it is given the
//   old file's owner and group, its permission bits & 0777 (never
//   set-user-ID, set-group-ID or sticky), fsynced, named (linkat) just before
//   it is renamed over the target, and then the folder is fsynced. A new
//   file gets 0666 & ~umask.
// - A symbolic link is followed to its final target, which is written as
//   stated here; the link stays a link. A dangling link creates its target, as
//   the shell's `>` does.
// - A regular file is written in place (kInPlace, CInPlaceWrite: locked,
//   backed up, reserved, written, synced; the old content is put back on any
//   failure, or its backup kept and named) when a rename would harm it or
//   cannot be done: it has more than one hard link, its folder cannot be
//   written, the owner or group could not be given to the new file, or the
//   rename is refused (EPERM in a sticky folder, EBUSY on a file mounted on).
//   The whole result is held in memory until Commit. A file whose owner or
//   group cannot be kept and that cannot be written in place either (no
//   backup can be made of it) is replaced after all, under the old group
//   where the process may give it, else without the group's permission bits,
//   so that the group it gets has none of the old group's rights.
// - Anything else (a device, a pipe, a socket, a directory, /dev/stdout and
//   /dev/fd/N or /proc/self/fd/N whatever they point to) is written directly
//   (kDirect). A descriptor of this process named through /dev/fd or /proc is
//   written through a duplicate of it, so its offset and append mode are kept
//   (`-o /dev/stdout >> log` appends). A regular file written so is cut
//   back to where the writer began (its end when it is open for appending)
//   unless Commit succeeds, also when the process ends before on a signal or
//   a read fault (CTemporaryFiles::RemoveAll); a pipe or a device cannot take
//   bytes back.
//
// On failure CFileWriteError names the path as given and the reason. A file
// being replaced or written in place is then as it was and the temporary file
// is removed; only a failed fsync of the folder after the rename is reported
// with the new file already in place, and a file that could not be put back
// after a failed in-place write is reported with the backup that holds its
// old content. A named temporary file never outlives the writer, nor, with
// CTemporaryFiles::RemoveOnSignals, a signal that ends the process; a kill
// that cannot be caught leaves at most the backup of an in-place write, or a
// named temporary file where the file system has no unnamed ones.
class CFileWriter {
 public:
  // Prepares writing to path as above: finds what is there, creates the
  // temporary file or opens the target. Throws CFileWriteError.
  explicit CFileWriter(const std::string& path);
  // Writes directly to a duplicate of fd (standard output for "-"); name is
  // the path that errors give.
  CFileWriter(int fd, const std::string& name);
  // Removes the temporary file unless Commit succeeded.
  ~CFileWriter();
  // Not copyable.
  CFileWriter(const CFileWriter&) = delete;
  CFileWriter& operator=(const CFileWriter&) = delete;

  // Appends bytes to the result: written at once for kReplace and kDirect,
  // kept (copied) until Commit for kInPlace. Throws CFileWriteError.
  void Write(std::string_view bytes);
  // Puts the result in place as stated for the method; the writer is done
  // afterwards. Throws CFileWriteError.
  void Commit();

  // Makes the file at path hold bytes, written from where they are (no copy,
  // in place included). Throws CFileWriteError.
  static void ReplaceFileContents(const std::string& path, std::string_view bytes);

  // Whether writing both paths would write one regular file, or create one
  // file, so that the second write would replace the first: device and inode
  // when the target exists, else its path with links and "." and ".." resolved.
  static bool SameReplacedFile(const std::string& first, const std::string& second);
  // Whether writing path would write the regular file open as fd.
  static bool SameReplacedFile(int fd, const std::string& path);

 private:
  // How the file is written, as above; Commit turns kReplace into kInPlace
  // when the owner or group cannot be kept or the rename is refused.
  enum class EMethod { kReplace, kInPlace, kDirect };

  // Writes to a duplicate of fd. Throws CFileWriteError.
  void Duplicate(int fd);
  // Opens the temporary file in folder: 0 or errno.
  int OpenTemporary(const std::string& folder);
  // Closes m_nFolderFd; gives error back.
  int CloseFolder(int error);
  // Gives the temporary file a fresh name, made by create(name) (0, EEXIST
  // for a name taken, or another errno), and notes it: 0 or errno.
  template <typename Create>
  int NameTemporary(const Create& create);
  // Names an unnamed temporary file in its folder: 0 or errno.
  int LinkTemporary();
  // Opens and locks the target for kInPlace. Throws CFileWriteError.
  void OpenInPlace();
  // Writes all of bytes to m_nFd. Throws CFileWriteError.
  void WriteOrFail(std::string_view bytes);
  void CommitReplace();
  // Writes the temporary file's content over the target in place. Throws
  // CFileWriteError.
  void CommitInPlaceFromTemporary();
  // As CommitInPlaceFromTemporary; false, with the target and the temporary
  // file as they were, where that failed without harm. Throws
  // CFileWriteError when the target's old content is left in a backup.
  bool TryInPlaceFromTemporary();
  // Closes m_nFd (if open). Throws CFileWriteError when closing fails.
  void Close();
  // Closes what is open and removes the temporary file.
  void Release();
  // Lets go of the temporary file's name without removing it.
  void ForgetTemporary();
  // Takes the cut back out of CTemporaryFiles (where it was noted).
  void ForgetCutBack();
  // Release, then throws CFileWriteError for error.
  [[noreturn]] void Fail(int error);

  std::string m_strPath;    // as given, for errors
  std::string m_strTarget;  // the file written: links followed
  EMethod m_method = EMethod::kDirect;
  int m_nFd = -1;
  int m_nFolderFd = -1;        // kReplace: the target's folder
  std::string m_strTemporary;  // kReplace: the temporary file's name in it, once named
  int m_nSlot = -1;            // kReplace: its slot in CTemporaryFiles
  bool m_bExisted = false;     // kReplace: a file was there to replace
  mode_t m_nMode = 0;          // kReplace: the old file's mode
  uid_t m_nOwner = 0;          // kReplace: the old file's owner and group
  gid_t m_nGroup = 0;
  off_t m_nCutBackTo = -1;                    // kDirect to a regular file: where it began
  int m_nCutSlot = -1;                        // its slot in CTemporaryFiles
  std::string m_strPending;                   // kInPlace: the result so far
  std::unique_ptr<CInPlaceWrite> m_pInPlace;  // kInPlace: the target, locked
};

}  // namespace grinmark
