/*
 * Builds the main window and acts as the switchboard between its commands and the document, the
 * view and the frame. The actions live in one map keyed by command number; menus, toolbar and
 * shortcuts look them up there, so the constructor makes the actions first. A triggered command
 * goes through Run, which finds its handler by number, refuses it while the document is busy, and
 * then renews the enabled and checked states. CreateView attaches a document and its text view,
 * and DestroyView detaches them; in between, the document calls back through the host methods for
 * dialogs, titles and the recent-file list.
 */
#include "shell/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document_texts.h"
#include "document/grinmark_doc.h"
#include "shell/about_dlg.h"
#include "shell/bundled_icon_engine.h"
#include "shell/command_ids.h"
#include "shell/encoding_menus.h"
#include "shell/grinmark_view.h"
#include "shell/qt_file_dialogs.h"
#include "shell/qt_message_box.h"
#include "shell/qt_progress_window.h"
#include "shell/recent_file_list.h"
#include "shell/settings_dlg.h"
#include "shell/shell_texts.h"

namespace grinmark {

// The states of caps, num and scroll lock, where the window system tells them.
std::optional<std::array<bool, 3>> ReadLockStates();

namespace {

// One shortcut of one command. A command with several keys has several rows, which
// BindAccelerators gathers.
struct SAccelerator {
  const char* key;  // QKeySequence's portable form
  int id;
};

// Each id here needs an action made by CreateActions, since BindAccelerators looks it up with
// at(), which throws for an unknown number.
constexpr SAccelerator kAccelerators[] = {
    {"Ctrl+A", cmd::kEditSelectAll}, {"Ctrl+C", cmd::kEditCopy},   {"Ctrl+D", cmd::kSearchUp},
    {"Ctrl+E", cmd::kSmileAgain},    {"Ctrl+F", cmd::kSearchDown}, {"Ctrl+M", cmd::kMinimize},
    {"Ctrl+O", cmd::kFileOpen},      {"Ctrl+P", cmd::kFilePrint},  {"Ctrl+R", cmd::kReload},
    {"Ctrl+S", cmd::kFileSaveAs},    {"F1", cmd::kHelp},           {"F6", cmd::kNextPane},
    {"Shift+F6", cmd::kPrevPane},    {"Ctrl+Ins", cmd::kEditCopy}, {"Ctrl+Z", cmd::kUndo},
};

// The toolbar, 0 a separator; each button with its theme icon and bundled picture.
struct SToolButton {
  int id;
  const char* themeIcon;
  const char* picture;
};

// The order is that of the buttons on screen. CreateToolBar uses the action of each nonzero id
// without a null check, so an id listed here must also have been given an action.
constexpr SToolButton kToolBar[] = {
    {cmd::kFileOpen, "document-open", "open"},
    {cmd::kReload, "view-refresh", "reload"},
    {cmd::kFileSaveAs, "document-save-as", "saveas"},
    {cmd::kFilePrint, "document-print", "print"},
    {0, nullptr, nullptr},
    {cmd::kEditCopy, "edit-copy", "copy"},
    {0, nullptr, nullptr},
    {cmd::kFont, "preferences-desktop-font", "font"},
    {cmd::kBackColor, "format-fill-color", "backcolor"},
    {cmd::kSettings, "preferences-system", "settings"},
    {cmd::kAutoResize, "zoom-fit-best", "autoresize"},
    {0, nullptr, nullptr},
    {cmd::kAppAbout, "help-about", "about"},
    {cmd::kHelp, "help-contents", "help"},
};

// Commands that are in no menu; they act through their keys only.
constexpr int kKeyOnlyCommands[] = {cmd::kMinimize, cmd::kNextPane, cmd::kPrevPane};

// Commands whose menu item carries a check mark.
constexpr int kCheckableCommands[] = {cmd::kViewToolbar, cmd::kViewStatusBar, cmd::kAutoResize,
                                      cmd::kHighlightPlaces};

// A command that a handler of the document or the view runs.
template <typename T>
struct SCommandOf {
  int id;
  // A member function without arguments or result; CreateHandlers wraps it in a lambda that
  // supplies the object.
  void (T::*run)();
};

constexpr SCommandOf<CGrinmarkDoc> kDocCommands[] = {
    {cmd::kReload, &CGrinmarkDoc::OnReload},
    {cmd::kSaveHtml, &CGrinmarkDoc::OnSaveHtml},
    {cmd::kUndo, &CGrinmarkDoc::OnUndo},
    {cmd::kSearchDown, &CGrinmarkDoc::OnSearchDown},
    {cmd::kSearchUp, &CGrinmarkDoc::OnSearchUp},
    {cmd::kReverse, &CGrinmarkDoc::OnReverse},
    {cmd::kMask, &CGrinmarkDoc::OnMask},
    {cmd::kRandomDelete, &CGrinmarkDoc::OnRandomDelete},
    {cmd::kSmileAgain, &CGrinmarkDoc::OnSmileAgain},
    {cmd::kSmileOtherFile, &CGrinmarkDoc::OnSmileOtherFile},
    {cmd::kSettings, &CGrinmarkDoc::OnSettings},
};

// The same scheme for the view. An id should stand in one of the handler tables only, as a later
// assignment in CreateHandlers replaces an earlier one.
constexpr SCommandOf<CGrinmarkView> kViewCommands[] = {
    {cmd::kFilePrint, &CGrinmarkView::OnFilePrint},
    {cmd::kFilePrintPreview, &CGrinmarkView::OnFilePrintPreview},
    {cmd::kEditCopy, &CGrinmarkView::copy},
    {cmd::kEditSelectAll, &CGrinmarkView::selectAll},
    {cmd::kEditFind, &CGrinmarkView::OnFind},
    {cmd::kFont, &CGrinmarkView::OnFont},
    {cmd::kBackColor, &CGrinmarkView::OnBackColor},
    {cmd::kAutoResize, &CGrinmarkView::OnAutoResize},
    {cmd::kHighlightPlaces, &CGrinmarkView::OnHighlightPlaces},
    {cmd::kHelp, &CGrinmarkView::OnHelp},
    {cmd::kMinimize, &CGrinmarkView::OnMinimize},
};

// Without a separator, find gives npos and substr then takes the whole text, so a string of one
// part is all "before".
QString Before(std::string_view text, char separator) {
  return QString::fromUtf8(text.substr(0, text.find(separator)));
}

// Without a separator the result is empty, so the same text is never given as both parts.
QString After(std::string_view text, char separator) {
  const std::size_t at = text.find(separator);
  return at == std::string_view::npos ? QString() : QString::fromUtf8(text.substr(at + 1));
}

// A menu title as a screen reader says it: without its mnemonic marks.
QString WithoutMnemonic(QString title) {
  // The match takes the mark together with the character after it, so "&File" becomes "File" and a
  // doubled "&&" becomes a single "&" instead of vanishing.
  static const QRegularExpression mark(QStringLiteral("&(.)"));
  return title.replace(mark, QStringLiteral("\\1"));
}

// The bundled picture comes in the sizes that 16-pixel buttons take at the
// scales of 1, 1.5, 2 and 3, so that no scale shows it blurred.
constexpr int kToolPictureSizes[] = {16, 24, 32, 48};

// The bundled pictures are the fallback: fromTheme uses them only when the desktop's icon theme
// has no icon of that name.
QIcon ToolIcon(const SToolButton& button) {
  std::vector<CBundledIconEngine::SPicture> pictures;
  for (const int size : kToolPictureSizes) {
    // The first arg fills the picture name and the second the size, so "open" at 16 gives
    // ":/icons/open-16.png". A picture added to the toolbar table needs a file in each of the four
    // sizes.
    pictures.push_back(
        {QStringLiteral(":/icons/%1-%2.png").arg(QLatin1String(button.picture)).arg(size), size});
  }
  return QIcon::fromTheme(QLatin1String(button.themeIcon),
                          CBundledIconEngine::Icon(std::move(pictures)));
}

}  // namespace

// The default message box and dialogs get the frame as their parent while it is still being built,
// so at this point they are handed a pointer to a window without menus or actions.
CMainFrame::CMainFrame(CSettingsStore& store, CRecentFileList& recentFiles,
                       std::unique_ptr<CMessageBox> messageBox,
                       std::unique_ptr<CFileDialogs> fileDialogs)
    : m_store(store),
      m_recentFiles(recentFiles),
      m_pMessageBox(messageBox ? std::move(messageBox) : std::make_unique<CQtMessageBox>(this)),
      m_pFileDialogs(fileDialogs ? std::move(fileDialogs)
                                 : std::make_unique<CQtFileDialogs>(this)) {
  setWindowIcon(CBundledIconEngine::Icon({{QStringLiteral(":/icons/grinmark.png"), 16},
                                          {QStringLiteral(":/icons/grinmark-32.png"), 32}}));
  // The order matters. Menus, toolbar and status bar fetch actions from the map; the recent-file
  // update needs the placeholder made by CreateMenus; the title update fills the encoding pane
  // made by CreateStatusBar.
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateStatusBar();
  UpdateRecentFileMenu();
  OnTitleChanged();
  UpdateCommandUI();
}

// The view must go before the members do. It holds a plain pointer to the message box and a
// callback into Printer(), and left to the base class's destructor it would be deleted after both
// were gone.
CMainFrame::~CMainFrame() { DestroyView(); }

// --- Actions, menus, toolbar and status bar.

void CMainFrame::CreateActions() {
  CreateHandlers();
  for (const texts::SMenuRow& row : texts::kMenuBar) {
    // Rows with id 0 are menu titles or separators and have no action. The recent-file row stands
    // for a whole group, whose actions are made below and whose placeholder is made in
    // CreateMenus.
    if (row.id != 0 && row.id != cmd::kFileMru1) AddCommand(row.id, QString::fromUtf8(row.text));
  }
  // A shortcut works only for an action that belongs to a widget. The other commands get theirs
  // from the menu; these have no menu item, so the frame itself takes them.
  for (int id : kKeyOnlyCommands) addAction(AddCommand(id, QString()));
  // No handler is registered for the two pane commands, and UpdateCommandUI leaves them alone, so
  // they stay disabled.
  m_actions[cmd::kNextPane]->setEnabled(false);
  m_actions[cmd::kPrevPane]->setEnabled(false);
  // Size() is the number of slots and Count() the number in use. An action is made for every slot
  // once, with consecutive ids from kFileMru1, and UpdateRecentFileMenu later only shows, hides
  // and renames them.
  for (int i = 0; i < m_recentFiles.Size(); ++i) {
    QAction* entry = AddAction(cmd::kFileMru1 + i, QString());
    // Connected directly and not through Run, so OnOpenRecentFile has to make its own busy check.
    connect(entry, &QAction::triggered, this, [this, i] { OnOpenRecentFile(i); });
  }
  // Has to follow the creation of all actions that the key table names.
  BindAccelerators();
  // Done before CreateToolBar, which asks isCheckable to decide whether the icon may show in the
  // menu.
  for (int id : kCheckableCommands) m_actions[id]->setCheckable(true);
}

void CMainFrame::CreateHandlers() {
  // This assignment replaces the whole map, so it has to come before the loops that add to it.
  m_handlers = {
      {cmd::kFileOpen, [this] { OnFileOpen(); }},
      {cmd::kFileSaveAs, [this] { OnFileSaveAs(); }},
      {cmd::kFilePrintSetup, [this] { OnFilePrintSetup(); }},
      {cmd::kAppExit, [this] { close(); }},
      {cmd::kAppAbout, [this] { OnAppAbout(); }},
  };
  // Commands of the document and the view do nothing while there is none.
  for (const auto& command : kDocCommands) {
    // The member pointer is copied into the lambda, while m_pDoc is read at each call. The table
    // can therefore be built before CreateView has set a document, and stays valid after
    // DestroyView has cleared it.
    m_handlers[command.id] = [this, run = command.run] {
      if (m_pDoc != nullptr) (m_pDoc->*run)();
    };
  }
  for (const auto& command : kViewCommands) {
    m_handlers[command.id] = [this, run = command.run] {
      if (m_pView != nullptr) (m_pView->*run)();
    };
  }
}

// The command string holds two parts divided by a line break: the first becomes the status bar
// prompt, the second the tool tip. The action is a child of the frame, so the map's pointer need
// not be deleted.
QAction* CMainFrame::AddAction(int id, const QString& text) {
  auto* action = new QAction(text, this);
  const std::string_view str = cmd::CommandString(id);
  action->setStatusTip(Before(str, '\n'));
  action->setToolTip(After(str, '\n'));
  m_actions[id] = action;
  return action;
}

QAction* CMainFrame::AddCommand(int id, const QString& text) {
  QAction* action = AddAction(id, text);
  // The signal is triggered, not toggled: setChecked does not emit triggered, so UpdateCommandUI
  // can correct a check mark without running the command again.
  connect(action, &QAction::triggered, this, [this, id] { Run(id); });
  return action;
}

void CMainFrame::BindAccelerators() {
  // setShortcuts replaces an action's whole list, so the keys are collected per command first.
  // kEditCopy, for instance, receives Ctrl+C and Ctrl+Ins in one call; two calls would leave only
  // the second.
  std::map<int, QList<QKeySequence>> keys;
  for (const SAccelerator& accelerator : kAccelerators) {
    keys[accelerator.id] << QKeySequence(QLatin1String(accelerator.key));
  }
  for (auto& [id, sequences] : keys) m_actions.at(id)->setShortcuts(sequences);
}

void CMainFrame::CreateMenus() {
  menuBar()->setAccessibleName(QString::fromUtf8(texts::kMenuBarName));
  // The menu opened last at each depth. A row of depth 1 goes into menus[0]; if that row is itself
  // a submenu title it is stored in menus[1], where the following rows of depth 2 go. A title can
  // thus be at depth 0, 1 or 2.
  QMenu* menus[3] = {};
  for (const texts::SMenuRow& row : texts::kMenuBar) {
    // Null for a top-level row. Such a row has to be a menu title, because the other branches use
    // parent unchecked.
    QMenu* parent = row.depth == 0 ? nullptr : menus[row.depth - 1];
    if (row.id == 0 && row.text != nullptr) {
      QMenu* menu = parent ? parent->addMenu(QString::fromUtf8(row.text))
                           : menuBar()->addMenu(QString::fromUtf8(row.text));
      // Renews the states just before the menu appears, which also catches changes that came
      // without a signal to the frame.
      connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
      menus[row.depth] = menu;
      // The first top-level menu of the table is taken as the File menu, so the encoding submenus
      // below follow the table's order.
      if (row.depth == 0 && m_pFileMenu == nullptr) m_pFileMenu = menu;
    } else if (row.id == 0) {
      parent->addSeparator();
    } else if (row.id == cmd::kFileMru1) {
      // The placeholder and all the slots are put in the menu together; UpdateRecentFileMenu then
      // decides which of them are visible.
      m_pRecentPlaceholder = parent->addAction(QString::fromUtf8(row.text));
      m_pRecentPlaceholder->setEnabled(false);
      for (int i = 0; i < m_recentFiles.Size(); ++i) parent->addAction(Action(cmd::kFileMru1 + i));
    } else {
      parent->addAction(Action(row.id));
    }
  }
  // The callbacks call the frame directly and do not pass through Run. This stands before the
  // naming loop so that submenus added here can be found by it.
  CEncodingMenus::AddTo(
      *m_pFileMenu, [this](const CFileEncoding& encoding) { OnReopenWithEncoding(encoding); },
      [this](const CFileEncoding& encoding) { OnSaveWithEncoding(encoding); });
  // Every menu and submenu is named for a screen reader by its title.
  for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
    menu->setAccessibleName(WithoutMnemonic(menu->title()));
  }
}

void CMainFrame::CreateToolBar() {
  m_pToolBar = new QToolBar(QString::fromUtf8(texts::kToolBarTitle), this);
  m_pToolBar->setObjectName(QStringLiteral("toolBar"));
  m_pToolBar->setIconSize(QSize(16, 16));
  m_pToolBar->setMovable(true);
  m_pToolBar->setFloatable(true);
  m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
  for (const SToolButton& button : kToolBar) {
    if (button.id == 0) {
      m_pToolBar->addSeparator();
      continue;
    }
    // The same action object serves menu, button and shortcut, so its enabled state and check mark
    // need setting in one place only.
    QAction* action = Action(button.id);
    action->setIcon(ToolIcon(button));
    // A menu item with an icon shows no check mark: the icon stays on the button.
    if (action->isCheckable()) action->setIconVisibleInMenu(false);
    m_pToolBar->addAction(action);
  }
  addToolBar(Qt::TopToolBarArea, m_pToolBar);
  // The button that shows the buttons a narrow window has no room for.
  for (QToolButton* more : m_pToolBar->findChildren<QToolButton*>(
           QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly)) {
    more->setAccessibleName(QString::fromUtf8(texts::kToolBarMoreName));
  }

  QAction* toggle = Action(cmd::kViewToolbar);
  toggle->setChecked(true);
  connect(toggle, &QAction::toggled, m_pToolBar, &QToolBar::setVisible);
  // Keeps the tick right when the toolbar is hidden by other means. It asks isHidden because the
  // signal also comes when the whole frame is hidden or minimised; the toolbar is then invisible
  // but not itself hidden, and the tick should remain. The two connections do not loop, as toggled
  // is emitted only on a real change.
  connect(m_pToolBar, &QToolBar::visibilityChanged, toggle,
          [this, toggle] { toggle->setChecked(!m_pToolBar->isHidden()); });
}

void CMainFrame::CreateStatusBar() {
  statusBar()->setAccessibleName(QString::fromUtf8(texts::kStatusBarName));
  for (QSizeGrip* grip : statusBar()->findChildren<QSizeGrip*>()) {
    grip->setAccessibleName(QString::fromUtf8(texts::kSizeGripName));
  }
  auto* idle = new QLabel(QString::fromUtf8(texts::kIdleText), this);
  // The stretch of 1 gives this label the free width, which keeps the indicator panes at the
  // right.
  statusBar()->addWidget(idle, 1);
  for (int i = 0; i < 4; ++i) {
    m_pIndicators[i] = new QLabel(this);
    m_pIndicators[i]->setAlignment(Qt::AlignCenter);
    m_pIndicators[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The width is fixed from the full text plus 12 pixels, so a pane keeps its place when its
    // text is emptied as a lock goes off.
    m_pIndicators[i]->setMinimumWidth(m_pIndicators[i]->fontMetrics().horizontalAdvance(
                                          QString::fromUtf8(texts::kIndicatorTexts[i])) +
                                      12);
    statusBar()->addPermanentWidget(m_pIndicators[i]);
  }
  // Kana lock has no state on this platform; its pane stays empty.
  m_pIndicators[0]->setAccessibleName(QString::fromStdString(texts::IndicatorName(0, false)));
  m_pEncodingPane = new QLabel(this);
  m_pEncodingPane->setAlignment(Qt::AlignCenter);
  m_pEncodingPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  statusBar()->addPermanentWidget(m_pEncodingPane);
  UpdateIndicators();
  // The lock states are polled four times a second. Where they cannot be read, no timer is started
  // and the panes stay as the call above left them.
  if (ReadLockStates()) {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CMainFrame::UpdateIndicators);
    timer->start(250);
  }

  QAction* toggle = Action(cmd::kViewStatusBar);
  toggle->setChecked(true);
  connect(toggle, &QAction::toggled, statusBar(), &QStatusBar::setVisible);
}

// Pane 0 is skipped, so pane i shows lock state i - 1: pane 1 caps, pane 2 num, pane 3 scroll.
// Unknown states count as off.
void CMainFrame::UpdateIndicators() {
  const std::optional<std::array<bool, 3>> locks = ReadLockStates();
  for (int i = 1; i < 4; ++i) {
    const bool on = locks && (*locks)[i - 1];
    m_pIndicators[i]->setText(on ? QString::fromUtf8(texts::kIndicatorTexts[i]) : QString());
    // Named anew only when its state changes, not on every poll.
    const QString name = QString::fromStdString(texts::IndicatorName(i, on));
    if (m_pIndicators[i]->accessibleName() != name) m_pIndicators[i]->setAccessibleName(name);
  }
}

void CMainFrame::UpdateRecentFileMenu() {
  m_pRecentPlaceholder->setVisible(m_recentFiles.Count() == 0);
  for (int i = 0; i < m_recentFiles.Size(); ++i) {
    QAction* entry = Action(cmd::kFileMru1 + i);
    const bool used = i < m_recentFiles.Count();
    entry->setVisible(used);
    if (!used) continue;
    // A single & in a menu text marks a mnemonic, so those in file names are doubled: the second
    // entry "a&b.txt" becomes "&2 a&&b.txt". The name is filled in last, so that a "%1" inside it
    // is not taken for a place to fill.
    QString name = CRecentFileList::DisplayName(m_recentFiles[i]);
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    entry->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
  }
}

// --- The view.

void CMainFrame::CreateView(CGrinmarkDoc& doc) {
  m_pDoc = &doc;
  m_pView = new CGrinmarkView(m_store, this);
  m_pView->SetDocument(&doc);
  m_pView->SetMessageBox(m_pMessageBox.get());
  // Passed as a callback and not as a printer, so that the printer is made only when the view
  // first asks for it.
  m_pView->SetPrinter([this]() -> QPrinter& { return Printer(); });
  setCentralWidget(m_pView);
  m_pView->setFocus();
  // The view's setting is copied to the action first; from then on the signal carries each change
  // over.
  Action(cmd::kAutoResize)->setChecked(m_pView->IsAutoResize());
  connect(m_pView, &CGrinmarkView::autoResizeChanged, Action(cmd::kAutoResize),
          &QAction::setChecked);
  Action(cmd::kHighlightPlaces)->setChecked(m_pView->IsHighlightPlaces());
  connect(m_pView, &CGrinmarkView::highlightPlacesChanged, Action(cmd::kHighlightPlaces),
          &QAction::setChecked);
  // Undo, copy and the selection effects depend on selection and text, so each change of either
  // renews the states.
  connect(m_pView, &QPlainTextEdit::selectionChanged, this, &CMainFrame::UpdateCommandUI);
  connect(m_pView, &QPlainTextEdit::textChanged, this, &CMainFrame::UpdateCommandUI);
  OnTitleChanged();
  UpdateCommandUI();
}

void CMainFrame::DestroyView() {
  if (m_pView == nullptr) return;
  // m_pView is cleared before the deletion, so that a signal or host call during it finds no view
  // instead of a half-destroyed one. m_pDoc is cleared only afterwards, as the view may still use
  // its document until then.
  CGrinmarkView* view = m_pView;
  m_pView = nullptr;
  delete view;  // the frame's child: the view writes its settings now
  m_pDoc = nullptr;
}

bool CMainFrame::OpenDocumentFile(const QString& path) {
  if (m_pDoc == nullptr || m_pView == nullptr) return false;
  // The file shown already is not read again (the reload command does that).
  const QString current =
      QFileInfo(QString::fromStdString(m_pDoc->GetPathName())).canonicalFilePath();
  // The canonical path resolves links and relative parts, so the same file reached by another
  // route is recognised. It is empty for a file that does not exist, hence the first test:
  // otherwise a new document and a missing path would compare equal.
  if (!current.isEmpty() && QFileInfo(path).canonicalFilePath() == current) {
    activateWindow();
    return true;
  }
  const std::string file = path.toStdString();
  // On failure neither the path name nor the view is touched here. On success the path name is set
  // before the view's initial update, so the update already sees the new name.
  if (!m_pDoc->OnOpenDocument(file)) return false;
  m_pDoc->SetPathName(file, true);
  m_pView->OnInitialUpdate();
  UpdateCommandUI();
  return true;
}

// Uses find and not operator[], which would add a null action to the map for an unknown number.
QAction* CMainFrame::Action(int id) const {
  const auto found = m_actions.find(id);
  return found == m_actions.end() ? nullptr : found->second;
}

// --- Commands.

void CMainFrame::Run(int id) {
  // A command that arrives while another runs (its progress window lets
  // events through) is refused; the command states are renewed either way,
  // so that a refused checkable command shows its setting's tick again.
  if (m_pDoc == nullptr || !m_pDoc->IsBusy()) {
    const auto handler = m_handlers.find(id);
    if (handler != m_handlers.end()) handler->second();
  }
  UpdateCommandUI();
}

// Derives all states afresh from document and view, so it can be called at any time after the
// menus are made, also without a document; each use of the pointers is guarded by hasDoc or its
// own test.
void CMainFrame::UpdateCommandUI() {
  const bool hasDoc = m_pDoc != nullptr && m_pView != nullptr;
  Action(cmd::kUndo)->setEnabled(hasDoc && m_pDoc->OnUpdateUndo());
  const bool selection = hasDoc && m_pDoc->OnUpdateSelectionEffect();
  for (int id : {cmd::kReverse, cmd::kMask, cmd::kRandomDelete}) {
    Action(id)->setEnabled(selection);
  }
  // As an edit view enables them: copy with a selection, select all and find
  // with any text.
  const bool hasText = hasDoc && !m_pView->document()->isEmpty();
  Action(cmd::kEditCopy)->setEnabled(hasDoc && m_pView->textCursor().hasSelection());
  Action(cmd::kEditSelectAll)->setEnabled(hasText);
  Action(cmd::kEditFind)->setEnabled(hasText);
  if (m_pView != nullptr) {
    // Triggering a checkable action flips its tick by itself; this puts it back to the setting
    // that the view really has.
    Action(cmd::kAutoResize)->setChecked(m_pView->IsAutoResize());
    Action(cmd::kHighlightPlaces)->setChecked(m_pView->IsHighlightPlaces());
  }
}

void CMainFrame::OnFileOpen() {
  const std::optional<std::string> path =
      m_pFileDialogs->GetOpenFileName(texts::kOpenTitle, texts::kAllFilesFilter);
  if (path) OpenDocumentFile(QString::fromStdString(*path));
}

// The caller must have checked that there is a document.
std::optional<std::string> CMainFrame::AskSavePath() {
  return m_pFileDialogs->GetSaveFileName(
      texts::kSaveAsTitle, texts::kAllFilesFilter,
      // The document's own folder and name; a new
      // document offers its title in the current folder.
      m_pDoc->GetPathName().empty() ? m_pDoc->GetTitle() : m_pDoc->GetPathName());
}

void CMainFrame::OnFileSaveAs() {
  if (m_pDoc == nullptr) return;
  if (const std::optional<std::string> path = AskSavePath()) m_pDoc->OnSaveDocument(*path);
}

void CMainFrame::OnReopenWithEncoding(const CFileEncoding& encoding) {
  if (m_pDoc == nullptr) return;
  m_pDoc->OnReopenWithEncoding(encoding);
  UpdateCommandUI();
}

void CMainFrame::OnSaveWithEncoding(const CFileEncoding& encoding) {
  // The encoding submenus do not go through Run, so the busy check that protects Save As there is
  // made here, before the user is asked for a path.
  if (m_pDoc == nullptr || m_pDoc->IsBusy()) return;
  if (const std::optional<std::string> path = AskSavePath()) {
    m_pDoc->OnSaveDocumentIn(*path, encoding);
  }
}

QPrinter& CMainFrame::Printer() {
  if (!m_pPrinter) m_pPrinter = std::make_unique<QPrinter>();
  return *m_pPrinter;
}

void CMainFrame::OnFilePrintSetup() {
  // Works on the shared printer, so the page setup chosen here applies to later printing through
  // Printer().
  QPageSetupDialog dialog(&Printer(), this);
  dialog.exec();
}

void CMainFrame::OnOpenRecentFile(int index) {
  if (index < 0 || index >= m_recentFiles.Count()) return;
  // Checked before opening, because a false result from OpenDocumentFile below takes the entry off
  // the list.
  if (m_pDoc != nullptr && m_pDoc->IsBusy()) return;
  // A file that cannot be opened any more leaves the list.
  if (!OpenDocumentFile(m_recentFiles[index])) {
    m_recentFiles.Remove(index);
    UpdateRecentFileMenu();
  }
}

void CMainFrame::OnAppAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  event->accept();
  // The help window is a window of its own; closing the frame ends the run.
  QCoreApplication::quit();
}

// --- CDocumentHost.

CTextView* CMainFrame::ActiveView() { return m_pView; }

SScreenRect CMainFrame::MainWindowRect() {
  const QRect frame = frameGeometry();
  // The far edges are computed from the size because QRect::right() and bottom() give the last
  // pixel inside. With left 100 and width 800 the right edge is 900, where right() would say 899.
  return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

std::unique_ptr<CProgressWindow> CMainFrame::CreateProgressWindow() {
  return std::make_unique<CQtProgressWindow>(this, m_progressQuietTime);
}

std::unique_ptr<CSettingsEditor> CMainFrame::CreateSettingsDialog() {
  return std::make_unique<CSettingsDlg>(*m_pFileDialogs, *m_pMessageBox, this);
}

void CMainFrame::AddToRecentFileList(const std::string& path) {
  m_recentFiles.Add(QString::fromStdString(path));
  UpdateRecentFileMenu();
}

// The encoding pane is renewed together with the title, so a change of the document's encoding
// shows once this is called.
void CMainFrame::OnTitleChanged() {
  const QString title = m_pDoc ? QString::fromStdString(m_pDoc->GetTitle())
                               : QString::fromUtf8(document_texts::kUntitled);
  setWindowTitle(title + QStringLiteral(" - ") + QString::fromUtf8(texts::kAppTitle));
  if (m_pEncodingPane != nullptr) {
    m_pEncodingPane->setText(m_pDoc ? QString::fromStdString(m_pDoc->FileEncodingLabel())
                                    : QString());
  }
}

}  // namespace grinmark

// The lock states come from the X keyboard extension; kept at the end of the
// file, since the X headers define short macros.
#if defined(GRINMARK_HAVE_XKB)
#include <X11/XKBlib.h>
#endif

// No value means that the states cannot be told at all, which CreateStatusBar uses to decide on
// polling; a lock that is merely off gives false in the array.
std::optional<std::array<bool, 3>> grinmark::ReadLockStates() {
#if defined(GRINMARK_HAVE_XKB)
  // The interface is null when the application does not run on X11, even in a build that has the
  // extension; the result is then no value.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  Display* display = x11 ? x11->display() : nullptr;
  if (display == nullptr) return std::nullopt;
  std::array<bool, 3> states{};
  const char* names[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
  for (int i = 0; i < 3; ++i) {
    int on = 0;
    // True asks only for an existing atom. A keyboard without an indicator of that name can give
    // 0, in which case the query is skipped and the lock counts as off.
    const Atom atom = XInternAtom(display, names[i], True);
    if (atom != 0) XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr);
    states[i] = on != 0;
  }
  return states;
#else
  return std::nullopt;
#endif
}
