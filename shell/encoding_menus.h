// The File menu's two encoding submenus: open the file shown again in an
// encoding (to correct a wrong guess), and save it in one (to convert it);
// one entry per encoding of the table.
#pragma once

#include <functional>

class QMenu;

namespace grinmark {

class CFileEncoding;

class CEncodingMenus {
 public:
  using Choice = std::function<void(const CFileEncoding&)>;

  // Appends both submenus to menu, after a separator: an entry calls reopen
  // or save with its encoding. The submenus and their entries are children of menu.
  static void AddTo(QMenu& menu, const Choice& reopen, const Choice& save);
};

}  // namespace grinmark
