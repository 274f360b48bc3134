// One output of a run: standard output, or a file that is replaced only once
// its whole new content is on disk, so that a failed run leaves it untouched.
#pragma once

#include <string>
#include <string_view>

namespace grinmark {

class COutputFile {
 public:
  // Opens the output for path ("-": standard output). A regular file, or a
  // name that does not exist yet, is written to a temporary file in the same
  // folder; an existing file of another kind (a device, a pipe, a terminal) is
  // written directly. A symbolic link is followed. Throws CCliError (input)
  // naming the file with the system's reason.
  explicit COutputFile(std::string path);
  // Removes the temporary file unless Commit succeeded.
  ~COutputFile();
  // Not copyable.
  COutputFile(const COutputFile&) = delete;
  COutputFile& operator=(const COutputFile&) = delete;

  void Write(std::string_view bytes);
  // Flushes the content to disk and renames the temporary file into place,
  // keeping the permissions of the file it replaces.
  void Commit();

 private:
  [[noreturn]] void Fail(int error) const;
  void OpenTemporary();

  std::string m_strPath;       // the file written, symbolic links resolved
  std::string m_strTemporary;  // empty when writing directly
  int m_nFd = -1;
  bool m_bOwnsFd = false;
  unsigned m_nMode = 0;  // permissions for the renamed file
};

}  // namespace grinmark
