// The file-open and file-save dialogs on Qt, with filters given in the form
// "name|pattern;pattern|name|pattern||".
#pragma once

#include <optional>
#include <string>

#include <QStringList>

#include "document/file_dialogs.h"

class QWidget;

namespace grinmark {

class CQtFileDialogs final : public CFileDialogs {
 public:
  // parent (may be null) must outlive every call.
  explicit CQtFileDialogs(QWidget* parent);

  std::optional<std::string> GetOpenFileName(const std::string& title,
                                             const std::string& filter) override;
  std::optional<std::string> GetSaveFileName(const std::string& title, const std::string& filter,
                                             const std::string& initial) override;

  // "a|*.x;*.y|b|*.*||" gives {"a (*.x *.y)", "b (*)"}; "*.*" matches every file.
  static QStringList NameFilters(const std::string& filter);

 private:
  QWidget* m_pParent;
};

}  // namespace grinmark
