/*
 * Builds both submenus from the same encoding table; they differ only in title and in the callback
 * their entries run.
 */
#include "shell/encoding_menus.h"

#include <QMenu>

#include "encoding/encoding_table.h"
#include "shell/shell_texts.h"

namespace grinmark {
namespace {

void AddSubmenu(QMenu& menu, const char* title, const CEncodingMenus::Choice& choice) {
  QMenu* submenu = menu.addMenu(QString::fromUtf8(title));
  for (const CFileEncoding* encoding : CEncodingTable::All()) {
    const std::string_view name = encoding->DisplayName();
    QAction* entry = submenu->addAction(QString::fromUtf8(name.data(), qsizetype(name.size())));
    // The lambda copies choice, so the caller's callbacks may go after AddTo returns, but keeps
    // only a pointer to the encoding.
    QObject::connect(entry, &QAction::triggered, submenu,
                     [choice, encoding] { choice(*encoding); });
  }
}

}  // namespace

void CEncodingMenus::AddTo(QMenu& menu, const Choice& reopen, const Choice& save) {
  menu.addSeparator();
  AddSubmenu(menu, texts::kReopenWithEncodingMenu, reopen);
  AddSubmenu(menu, texts::kSaveWithEncodingMenu, save);
}

}  // namespace grinmark
