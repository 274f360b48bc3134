// The platform's file-open and file-save dialogs as the document reaches them.
// Filters use the form "name|pattern;pattern|name|pattern||". Paths are native
// (UTF-8 on Linux).
#pragma once

#include <optional>
#include <string>

namespace grinmark {

class CFileDialogs {
 public:
  virtual ~CFileDialogs() = default;
  // The chosen existing file, or nullopt when the user cancels.
  virtual std::optional<std::string> GetOpenFileName(const std::string& title,
                                                     const std::string& filter) = 0;
  // The chosen file to write; the dialog itself asks before an existing file of
  // the name as chosen is replaced. nullopt when the user cancels. initial is
  // what the dialog offers first: a file (its folder and name) or a folder
  // ending in the separator; empty offers the current folder.
  virtual std::optional<std::string> GetSaveFileName(const std::string& title,
                                                     const std::string& filter,
                                                     const std::string& initial) = 0;
};

}  // namespace grinmark
