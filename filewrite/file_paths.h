// Splitting a path into its folder and its last name, and the user's folder
// for temporary files, as the writer's parts need them.
#pragma once

#include <cstdlib>
#include <string>

namespace grinmark::file_paths {

// The folder of path: "." for a bare name, "/" for a name in the root.
inline std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The last name of path (empty when it ends in a slash).
inline std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// $TMPDIR when it is an absolute path, else /tmp.
inline std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] == '/' ? folder : "/tmp";
}

}  // namespace grinmark::file_paths
