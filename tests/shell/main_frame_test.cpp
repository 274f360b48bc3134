// The main window: menu bar, keys, toolbar, status bar, recent-file list,
// title, command enabling, Save As, the about box and the help window.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/grinmark_doc.h"
#include "engine/settings_keys.h"
#include "engine/texts.h"
#include "shell/about_dlg.h"
#include "shell/command_ids.h"
#include "shell/find_dialog.h"
#include "shell/grinmark_view.h"
#include "shell/help_window.h"
#include "shell/main_frame.h"
#include "shell/qt_file_dialogs.h"
#include "shell/qt_settings_store.h"
#include "shell/recent_file_list.h"
#include "shell/settings_dlg.h"
#include "tests/shell/recording_message_box.h"

namespace grinmark::testing {
namespace {

// Answers each dialog with the next queued path; cancels when none is queued.
class CScriptedFileDialogs final : public CFileDialogs {
 public:
  // Open and save dialogs draw on the same queue, so a test queues its answers in the order in
  // which the dialogs will appear. The filter string is ignored.
  std::optional<std::string> GetOpenFileName(const std::string& title,
                                             const std::string&) override {
    return Next(title);
  }
  std::optional<std::string> GetSaveFileName(const std::string& title, const std::string&,
                                             const std::string& initial) override {
    // Recorded before the answer is looked up, so a save dialog that is then cancelled still shows
    // what it offered; saveAsWritesTheTextAndRenamesTheDocument relies on that for the untitled
    // document.
    initials.push_back(initial);
    return Next(title);
  }
  std::deque<std::string> answers;
  std::vector<std::string> titles;
  std::vector<std::string> initials;  // of the save dialogs

 private:
  std::optional<std::string> Next(const std::string& title) {
    // The title goes in first, so a cancelled dialog leaves a trace too. keysReachTheirCommands
    // proves that Ctrl+S arrived by this entry alone, with no answer queued.
    titles.push_back(title);
    if (answers.empty()) return std::nullopt;
    std::string path = answers.front();
    answers.pop_front();
    return path;
  }
};

// The sample's path comes from the build as a string macro. cleanPath takes out doubled separators
// and ".." parts, since the tests compare this spelling character by character with the document's
// path and the recent-file list.
const QString kSample = QDir::cleanPath(QStringLiteral(GRINMARK_SAMPLE_TEXT));

// "text\tkey" as the menu shows an action, nested popups as "popup>item", "-" a separator.
QStringList MenuRows(const QMenu* menu, const QString& prefix = QString()) {
  QStringList rows;
  for (const QAction* action : menu->actions()) {
    // Hidden actions give no row. The placeholder of the empty recent-file list is tested this
    // way: its row is expected in a fresh frame and must be missing once files have been opened.
    if (!action->isVisible()) continue;
    if (action->isSeparator()) {
      rows << prefix + QStringLiteral("-");
    } else if (action->menu() != nullptr) {
      // A popup gives no row of its own, just those of its items with its title in front: "変換"
      // yields "選択範囲エフェクト(&E)>リバース(&R)" and so on. An empty popup would therefore leave no trace
      // in the list.
      rows << MenuRows(action->menu(), prefix + action->text() + QStringLiteral(">"));
    } else {
      // shortcut() is the first of an action's keys. Copy also answers to Ctrl+Ins, but its row
      // shows Ctrl+C; the further keys are checked by accelerators().
      const QKeySequence key = action->shortcut();
      // PortableText writes "Ctrl+O" on whatever platform and in whatever language the test runs,
      // so the expected rows can be plain literals.
      rows << prefix + action->text() +
                  (key.isEmpty() ? QString() : "\t" + key.toString(QKeySequence::PortableText));
    }
  }
  return rows;
}

// The File menu's encoding submenus after its other items: a separator, then
// each submenu with an entry per encoding.
QStringList EncodingMenuRows() {
  // The order counts, because the rows are compared as a list. One separator and two submenus of
  // six names make 13 rows.
  const QString names[] = {"Shift_JIS", "UTF-8", "UTF-16LE", "UTF-16BE", "EUC-JP", "ISO-2022-JP"};
  QStringList rows{"-"};
  for (const QString menu : {"文字コードを指定して開き直す(&E)", "文字コードを指定して保存(&W)"}) {
    for (const QString& name : names) rows << menu + ">" + name;
  }
  return rows;
}

// The first menu of the menu bar.
QMenu* FileMenu(const QMainWindow& frame) { return frame.menuBar()->actions().front()->menu(); }

// The entry name of the File menu's submenu titled menu.
QAction* EncodingEntry(QMenu* fileMenu, const QString& menu, const QString& name) {
  for (QAction* popup : fileMenu->actions()) {
    // The same encoding names stand in both submenus, so the popup's title has to match before its
    // entries are searched; by name alone, "UTF-8" would find the reopening entry even when saving
    // was meant.
    if (popup->menu() == nullptr || popup->text() != menu) continue;
    for (QAction* entry : popup->menu()->actions()) {
      if (entry->text() == name) return entry;
    }
  }
  return nullptr;
}

}  // namespace

// Drives the real frame, document and view through their actions, keys and events, with dialogs
// and message boxes replaced by recording ones. Qt Test calls init() before and cleanup() after
// each test function, and for each data row as well, so a test starts with a new SFrame and an
// empty settings file. The temporary folder, however, is shared by the whole run, so files written
// by one test are still there for the next.
class TestMainFrame : public QObject {
  Q_OBJECT

 private:
  // One frame with its document and view over a store in the temporary folder.
  struct SFrame {
    explicit SFrame(const QString& iniPath, std::vector<std::string>& messages)
        : store(iniPath), recent(8) {
      // The raw pointer is taken before the frame gets the ownership, as the unique_ptr is empty
      // after the move. It is good for as long as the frame lives.
      auto dialogs = std::make_unique<CScriptedFileDialogs>();
      fileDialogs = dialogs.get();
      frame = std::make_unique<CMainFrame>(
          store, recent, std::make_unique<CRecordingMessageBox>(messages), std::move(dialogs));
      // The document is built on the frame and the view on the document, so the three steps can't
      // change places; the initial update comes last because it needs the view.
      doc = std::make_unique<CGrinmarkDoc>(*frame, [] { return 1u; });
      frame->CreateView(*doc);
      frame->View()->OnInitialUpdate();
    }
    ~SFrame() {
      // Taken down against the order of construction: the view goes while its document exists, and
      // the document while the frame it was built on exists.
      frame->DestroyView();
      doc.reset();
      frame.reset();
    }
    CGrinmarkView& View() { return *frame->View(); }
    // Runs the command through its QAction, the object that menu and toolbar share, so enabling
    // and check marks take part as they do for a user.
    void Trigger(int id) { frame->Action(id)->trigger(); }
    bool Enabled(int id) { return frame->Action(id)->isEnabled(); }
    // Key events need an active window and a focused view. A failed QVERIFY here is recorded but
    // leaves just this helper; the test that called it runs on.
    void ShowActive() {
      frame->show();
      QApplication::setActiveWindow(frame.get());
      frame->View()->setFocus();
      QVERIFY(QTest::qWaitForWindowActive(frame.get()));
    }
    // Types key into the active frame (the progress window of a smile run
    // leaves no window active on the offscreen platform).
    void Press(const char* key) {
      ShowActive();
      QTest::keySequence(frame->View(), QKeySequence(QLatin1String(key)));
    }

    // The store and the list stand before the frame in the class, because the frame is built from
    // both and members are destroyed in reverse order.
    CQtSettingsStore store;
    CRecentFileList recent;
    CScriptedFileDialogs* fileDialogs;  // owned by the frame
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CGrinmarkDoc> doc;
  };

  std::unique_ptr<SFrame> m_p;
  // Lives outside SFrame, which gets a reference to it, so the messages can still be read after a
  // test has reset m_p.
  std::vector<std::string> m_messages;
  QTemporaryDir m_dir;

  // Gives an empty path if the file can't be opened or fully written. Opening for writing
  // truncates, so a name used by several tests, such as a.sml, starts afresh, and the file is
  // closed, hence flushed, before the caller opens it.
  QString WriteText(const QString& name, const QByteArray& bytes) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return QString();
    return path;
  }

  // Opens 600 lines, each smiled once by a rule of its own, in the shown frame.
  void OpenLongSmiledText() {
    QByteArray text;
    // "line a" and "goto a" hold one "a" each, so the rule gives 600 places, one a line: "line a"
    // becomes "line XY". The word "goto" stands just in block 450, far from both ends, as a target
    // for the normal search.
    for (int line = 0; line < 600; ++line) text += line == 450 ? "goto a\r\n" : "line a\r\n";
    const QString rules = WriteText(QStringLiteral("a.sml"), "r a XY\n");
    // Rules and frequency are set before the file is opened, because opening it already runs the
    // smile. Set afterwards, they would leave the text without the expected places.
    QVERIFY(m_p->doc->SmileMode().LoadModeFile(rules.toStdString()));
    m_p->doc->SmileMode().SetFrequency(100);
    QVERIFY(m_p->frame->OpenDocumentFile(WriteText(QStringLiteral("long.txt"), text)));
    m_p->ShowActive();
  }
  // The marks lie on the smiled places of the lines in view, the first one
  // shown included, and nowhere else; step names the check.
  void CheckMarksInView(const char* step) {
    // Lets pending paints run first, since the marks for newly shown lines are brought up to date
    // when the view paints.
    QCoreApplication::processEvents();
    CGrinmarkView& view = m_p->View();
    std::size_t from = 0;
    std::size_t to = 0;
    view.GetVisibleRange(from, to);
    const int firstShown = view.cursorForPosition(QPoint(0, 0)).blockNumber();
    // Two independent answers are compared: what the view says it marked, and what the document's
    // places give for the visible range. The checks below then hold the actual selections against
    // the same list.
    QVERIFY2(view.MarkedPlaces() == m_p->doc->SmileMode().PlacesWithin(from, to), step);
    const QList<QTextEdit::ExtraSelection> marks = view.extraSelections();
    QVERIFY2(!marks.isEmpty(), step);
    QVERIFY2(marks.size() == static_cast<qsizetype>(view.MarkedPlaces().size()), step);
    // With one place a line, the first mark belongs on the first line shown; one line of slack is
    // allowed. If block 200 is on top, a first mark in block 201 passes and one in block 202 means
    // that the top was missed.
    QVERIFY2(marks.front().cursor.blockNumber() <= firstShown + 1, step);
    for (const QTextEdit::ExtraSelection& mark : marks) {
      // A mark whose offsets have slipped, for instance after an effect changed the length of the
      // text above it, would cover other characters than the replacement.
      QVERIFY2(mark.cursor.selectedText() == QStringLiteral("XY"), step);
    }
  }
  void Press(const char* key, int times) {
    for (int i = 0; i < times; ++i) m_p->Press(key);
  }

 private slots:
  void init() {
    m_messages.clear();
    // A frame writes its settings when it ends. Without this removal, a switch turned off by one
    // test, such as auto-resize, could be off at the start of the next.
    QFile::remove(m_dir.filePath("store.ini"));
    m_p = std::make_unique<SFrame>(m_dir.filePath("store.ini"), m_messages);
  }
  // Ends the frame while m_messages and m_dir are still there. A second reset does no harm, so a
  // test may end its frame earlier, as the one for the settings dialog does.
  void cleanup() { m_p.reset(); }

  // --- Menu bar and keys.

  void menuBar_data() {
    // "index" is the popup's place in the menu bar, and "rows" is written in the notation of
    // MenuRows. The placeholder row "最新のﾌｧｲﾙ" is expected because no file has been opened yet in a
    // new frame.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("file") << 0 << "ﾌｧｲﾙ(&F)"
                          << QStringList{"開く(&O)...\tCtrl+O",
                                         "改めて開く(&R)\tCtrl+R",
                                         "名前を付けて保存(&A)...\tCtrl+S",
                                         "ＨＴＭＬ形式で保存(&H)...",
                                         "-",
                                         "印刷(&P)...\tCtrl+P",
                                         "印刷ﾌﾟﾚﾋﾞｭｰ(&V)",
                                         "ﾌﾟﾘﾝﾀの設定(&R)...",
                                         "-",
                                         "最新のﾌｧｲﾙ",
                                         "-",
                                         "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"} +
                                 EncodingMenuRows();
    QTest::newRow("edit") << 1 << "編集(&E)"
                          << QStringList{"元に戻す(&U)\tCtrl+Z", "-", "ｺﾋﾟｰ(&C)\tCtrl+C",
                                         "全てを選択(&A)\tCtrl+A"};
    QTest::newRow("search") << 2 << "検索(&S)"
                            << QStringList{"ノーマルな検索(&F)",
                                           "スマイル箇所の下方向検索(&D)\tCtrl+F",
                                           "スマイル箇所の上方向検索(&U)\tCtrl+D"};
    QTest::newRow("view") << 3 << "表示(&V)"
                          << QStringList{"ﾂｰﾙ ﾊﾞｰ(&T)",      "ｽﾃｰﾀｽ ﾊﾞｰ(&S)",         "-",
                                         "フォント(&F)...",  "背景色(&B)...",         "-",
                                         "自動リサイズ(&R)", "スマイル箇所を強調(&L)"};
    QTest::newRow("convert") << 4 << "変換(&C)"
                             << QStringList{"選択範囲エフェクト(&E)>リバース(&R)",
                                            "選択範囲エフェクト(&E)>伏せ字(&H)",
                                            "選択範囲エフェクト(&E)>ランダム削除(&D)",
                                            "全体エフェクト(&A)>さらにスマイル(&R)\tCtrl+E",
                                            "全体エフェクト(&A)>別ファイルでさらにスマイル(&O)",
                                            "設定(&T)..."};
    QTest::newRow("help") << 5 << "ﾍﾙﾌﾟ(&H)"
                          << QStringList{"ヘルプ起動(&H)\tF1", "ﾊﾞｰｼﾞｮﾝ情報(Grinmark) (&A)..."};
  }
  void menuBar() {
    QFETCH(int, index);
    const QList<QAction*> popups = m_p->frame->menuBar()->actions();
    // The number of popups is checked before indexing, which keeps popups[index] within range for
    // the rows 0 to 5.
    QCOMPARE(popups.size(), 6);
    QTEST(popups[index]->text(), "title");
    QTEST(MenuRows(popups[index]->menu()), "rows");
  }

  void accelerators_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    // The table goes beyond the menus: Ctrl+M, F6 and Shift+F6 have no menu row, and Copy stands
    // in it twice because it has two keys.
    const std::pair<const char*, int> table[] = {
        {"Ctrl+A", cmd::kEditSelectAll}, {"Ctrl+C", cmd::kEditCopy},   {"Ctrl+D", cmd::kSearchUp},
        {"Ctrl+E", cmd::kSmileAgain},    {"Ctrl+F", cmd::kSearchDown}, {"Ctrl+M", cmd::kMinimize},
        {"Ctrl+O", cmd::kFileOpen},      {"Ctrl+P", cmd::kFilePrint},  {"Ctrl+R", cmd::kReload},
        {"Ctrl+S", cmd::kFileSaveAs},    {"F1", cmd::kHelp},           {"F6", cmd::kNextPane},
        {"Shift+F6", cmd::kPrevPane},    {"Ctrl+Ins", cmd::kEditCopy}, {"Ctrl+Z", cmd::kUndo},
    };
    for (const auto& [key, id] : table) QTest::newRow(key) << QString::fromLatin1(key) << id;
  }
  void accelerators() {
    QFETCH(QString, key);
    QFETCH(int, id);
    QList<QAction*> bound;
    // The whole frame is searched instead of just the expected action. Two actions with one key
    // would make Qt report the shortcut as ambiguous and run neither, and here they show up as a
    // list of two.
    for (QAction* action : m_p->frame->findChildren<QAction*>()) {
      if (action->shortcuts().contains(QKeySequence(key))) bound << action;
    }
    QCOMPARE(bound, QList<QAction*>{m_p->frame->Action(id)});
  }

  void keysReachTheirCommands() {
    // Ctrl+S opens the save-as dialog (cancelled here).
    m_p->Press("Ctrl+S");
    QCOMPARE(m_p->fileDialogs->titles, std::vector<std::string>{"名前を付けて保存"});
    // F6 and Shift+F6 are disabled and do nothing.
    QVERIFY(!m_p->Enabled(cmd::kNextPane));
    QVERIFY(!m_p->Enabled(cmd::kPrevPane));
    m_p->Press("F6");
    QVERIFY(m_messages.empty());
    // Ctrl+E smiles again, Ctrl+Z takes it back, Ctrl+F selects a smiled place.
    QVERIFY(m_p->frame->OpenDocumentFile(kSample));
    // This is the text after the smile run that opening the file made. Ctrl+Z has to come back to
    // exactly this state, not to the file as read, so the second run must have replaced the undo
    // snapshot.
    const std::string opened = m_p->View().GetText();
    m_p->Press("Ctrl+E");
    QVERIFY(m_p->View().GetText() != opened);
    m_p->Press("Ctrl+Z");
    QCOMPARE(m_p->View().GetText(), opened);
    std::size_t start = 0, end = 0;
    // With the caret at the start, the whole text lies ahead of the downward search. A selection
    // that isn't empty then means that a place was found.
    m_p->View().SetSel(0, 0);
    m_p->Press("Ctrl+F");
    m_p->View().GetSel(start, end);
    QVERIFY(end > start);
    // Ctrl+M minimises, though no menu shows it.
    m_p->Press("Ctrl+M");
    // Polls instead of checking once, because the window system may report the new window state
    // some time after the command has returned.
    QTRY_VERIFY(m_p->frame->isMinimized());
  }

  // --- Toolbar and status bar.

  void toolBar_data() {
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("id");  // 0: a separator
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("open") << 0 << cmd::kFileOpen << "開く"
                          << "既存のﾌｧｲﾙを開く";
    QTest::newRow("reload") << 1 << cmd::kReload << "再ロード"
                            << "現在のドキュメントを改めて開く";
    QTest::newRow("save as") << 2 << cmd::kFileSaveAs << "名前をつけて保存"
                             << "作業中のﾌｧｲﾙに名前を付けて保存";
    QTest::newRow("print") << 3 << cmd::kFilePrint << "印刷"
                           << "作業中のﾌｧｲﾙを印刷";
    QTest::newRow("sep 1") << 4 << 0 << ""
                           << "";
    QTest::newRow("copy") << 5 << cmd::kEditCopy << "ｺﾋﾟ-"
                          << "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存";
    QTest::newRow("sep 2") << 6 << 0 << ""
                           << "";
    QTest::newRow("font") << 7 << cmd::kFont << "フォント"
                          << "表示用フォントを設定";
    QTest::newRow("back colour") << 8 << cmd::kBackColor << "背景色"
                                 << "表示時の背景色を設定";
    QTest::newRow("settings") << 9 << cmd::kSettings << "設定"
                              << "変換機能に関する種々の設定";
    QTest::newRow("auto-resize") << 10 << cmd::kAutoResize << "自動リサイズ"
                                 << "テキストにあわせてウインドウをリサイズするかどうかを決める";
    QTest::newRow("sep 3") << 11 << 0 << ""
                           << "";
    QTest::newRow("about") << 12 << cmd::kAppAbout << "ﾊﾞｰｼﾞｮﾝ情報"
                           << "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示";
    QTest::newRow("help") << 13 << cmd::kHelp << "ヘルプ"
                          << "ヘルプを起動する";
  }
  void toolBar() {
    QFETCH(int, place);
    QFETCH(int, id);
    const QList<QAction*> buttons = m_p->frame->findChild<QToolBar*>()->actions();
    QCOMPARE(buttons.size(), 14);
    QAction* button = buttons[place];
    // A separator has no command and no texts, so its row ends here, before Action(0) would be
    // asked for.
    if (id == 0) {
      QVERIFY(button->isSeparator());
      return;
    }
    // Comparing the pointers shows that the button is the command's own action and not a copy.
    // Enabling and check marks set in one place therefore show in both.
    QCOMPARE(button, m_p->frame->Action(id));
    QVERIFY(!button->icon().isNull());
    // A picture of its own for each scale up to 3 (no scaled-up bitmap).
    for (const int size : {16, 24, 32, 48}) {
      // QIcon gives back a smaller size when it has no picture large enough. If 32 pixels were the
      // largest source, asking for 48 would give 32 and fail here.
      QCOMPARE(button->icon().actualSize(QSize(size, size)), QSize(size, size));
      QCOMPARE(button->icon().pixmap(QSize(size, size)).size(), QSize(size, size));
    }
    QTEST(button->toolTip(), "toolTip");
    QTEST(button->statusTip(), "prompt");
  }

  void toolBarDocksOnEverySide() {
    QToolBar* bar = m_p->frame->findChild<QToolBar*>();
    QVERIFY(bar->isMovable());
    QCOMPARE(bar->allowedAreas(), Qt::AllToolBarAreas);
    QCOMPARE(m_p->frame->toolBarArea(bar), Qt::TopToolBarArea);
    m_p->Trigger(cmd::kViewToolbar);
    // isHidden() is asked because the frame isn't shown in this test: isVisible() would be false
    // for the toolbar even before the command ran.
    QVERIFY(bar->isHidden());
    QVERIFY(!m_p->frame->Action(cmd::kViewToolbar)->isChecked());
  }

  void autoResizeButtonFollowsTheView() {
    QAction* button = m_p->frame->Action(cmd::kAutoResize);
    QVERIFY(m_p->View().IsAutoResize());
    QVERIFY(button->isChecked());
    m_p->Trigger(cmd::kAutoResize);
    // View and button are checked separately after the trigger. A checkable action flips its own
    // tick, so the tick alone wouldn't prove that the command reached the view.
    QVERIFY(!m_p->View().IsAutoResize());
    QVERIFY(!button->isChecked());
    // The menu item shows its check mark: its icon is on the button only.
    QVERIFY(!button->icon().isNull());
    QVERIFY(!button->isIconVisibleInMenu());
  }

  void copySelectAllAndFindFollowTheText() {
    // Reads the three states as they are, without calling UpdateCommandUI. Each change of text or
    // selection below must therefore have updated the commands by itself.
    const auto enabled = [this] {
      return std::vector<bool>{m_p->Enabled(cmd::kEditCopy), m_p->Enabled(cmd::kEditSelectAll),
                               m_p->Enabled(cmd::kEditFind)};
    };
    QCOMPARE(enabled(), (std::vector<bool>{false, false, false}));  // empty
    m_p->View().SetText("abc");
    QCOMPARE(enabled(), (std::vector<bool>{false, true, true}));  // text, nothing selected
    m_p->View().SetSel(1, 2);
    QCOMPARE(enabled(), (std::vector<bool>{true, true, true}));
    // The caret sits at the end with nothing selected. Copy depends on the length of the
    // selection, not on where the caret is.
    m_p->View().SetSel(3, 3);
    QCOMPARE(enabled(), (std::vector<bool>{false, true, true}));
    m_p->View().SetText("");
    QCOMPARE(enabled(), (std::vector<bool>{false, false, false}));
  }

  void statusBarShowsTheIdleText() {
    QStringList texts;
    for (const QLabel* label : m_p->frame->statusBar()->findChildren<QLabel*>()) {
      texts << label->text();
    }
    QVERIFY2(texts.contains(QStringLiteral("淑女(ﾚﾃﾞｨ)")), qPrintable(texts.join('|')));
  }

  // The status bar's last pane, which names the file's encoding.
  QString EncodingPane() {
    // Takes the last label in the order in which findChildren lists them. A label added to the
    // status bar after the encoding pane would be returned in its place.
    const QList<QLabel*> labels = m_p->frame->statusBar()->findChildren<QLabel*>();
    return labels.isEmpty() ? QString() : labels.back()->text();
  }
  void Choose(const QString& menu, const QString& name) {
    QAction* entry = EncodingEntry(FileMenu(*m_p->frame), menu, name);
    // On failure this leaves Choose() before the null entry is used, while the calling test goes
    // on to its next check.
    QVERIFY2(entry != nullptr, qPrintable(menu + ">" + name));
    entry->trigger();
  }

  void encodingPaneAndMenusFollowTheFile() {
    const QString path = WriteText(QStringLiteral("euc.txt"), "\xA4\xA2\xA4\xA4\n");
    QVERIFY(m_p->frame->OpenDocumentFile(path));
    QCOMPARE(EncodingPane(), QStringLiteral("EUC-JP"));
    // The view holds its text in Shift_JIS with CRLF line ends whatever the file uses. The EUC-JP
    // bytes are therefore converted, and the file's single LF is shown as CRLF.
    QCOMPARE(m_p->View().GetText(), std::string("\x82\xA0\x82\xA2\r\n"));
    // A wrong guess corrected: the bytes as Shift_JIS.
    Choose("文字コードを指定して開き直す(&E)", "Shift_JIS");
    QCOMPARE(EncodingPane(), QStringLiteral("Shift_JIS"));
    // Read as Shift_JIS, the four bytes need no conversion and appear as they stand in the file.
    // The comparison leaves out the line end.
    QCOMPARE(m_p->View().GetText().substr(0, 4), std::string("\xA4\xA2\xA4\xA4"));
    // An encoding the file does not decode in: a message, and nothing changes.
    const std::string shown = m_p->View().GetText();
    Choose("文字コードを指定して開き直す(&E)", "UTF-8");
    // The offset is 0 because the first byte, 0xA4, is a continuation byte in UTF-8 and can't
    // begin a character.
    QCOMPARE(m_messages.back(), "「" + path.toStdString() +
                                    "」を読み込めませんでした。\nUTF-8 "
                                    "として正しくないバイトがあります（オフセット 0）。");
    QCOMPARE(EncodingPane(), QStringLiteral("Shift_JIS"));
    QCOMPARE(m_p->View().GetText(), shown);
    // Converted: UTF-16 gets its mark, and the file its new encoding.
    Choose("文字コードを指定して開き直す(&E)", "EUC-JP");
    const QString target = m_dir.filePath(QStringLiteral("utf16.txt"));
    m_p->fileDialogs->answers.push_back(target.toStdString());
    Choose("文字コードを指定して保存(&W)", "UTF-16LE");
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The length 8 is given because the data contains a zero byte: two bytes of mark, two for each
    // of the two characters, and two for the line end. The line end is a single LF, as in the
    // opened file, not the CRLF of the view.
    QCOMPARE(saved.readAll(), QByteArray("\xFF\xFE\x42\x30\x44\x30\x0A\x00", 8));
    QCOMPARE(EncodingPane(), QStringLiteral("UTF-16LE (BOM)"));
    QCOMPARE(m_p->frame->windowTitle(), QStringLiteral("utf16.txt - Grinmark"));
  }

  // --- Title, opening and the recent-file list.

  void titleNamesTheDocument() {
    QCOMPARE(m_p->frame->windowTitle(), QStringLiteral("無題 - Grinmark"));
    QVERIFY(m_p->frame->OpenDocumentFile(kSample));
    QCOMPARE(m_p->frame->windowTitle(), QStringLiteral("sample.sjis.txt - Grinmark"));
  }

  void openCommandOpensTheChosenFile() {
    // The answer has to be queued first: the dialog opens and is answered within Trigger().
    m_p->fileDialogs->answers.push_back(kSample.toStdString());
    m_p->Trigger(cmd::kFileOpen);
    QCOMPARE(QString::fromStdString(m_p->doc->GetPathName()), kSample);
    QVERIFY(!m_p->View().GetText().empty());
    QCOMPARE(m_p->recent[0], kSample);
  }

  void openingTheFileShownAgainKeepsItsText() {
    QVERIFY(m_p->frame->OpenDocumentFile(kSample));
    m_p->Trigger(cmd::kSmileAgain);
    QVERIFY(m_p->Enabled(cmd::kUndo));
    m_p->fileDialogs->answers.push_back(kSample.toStdString());
    m_p->Trigger(cmd::kFileOpen);
    QVERIFY(m_p->Enabled(cmd::kUndo));  // not read again: the undo snapshot stays
    m_p->Trigger(cmd::kReload);         // reads it again: undo then shows the file as read
    QVERIFY(m_p->Enabled(cmd::kUndo));
    m_p->Trigger(cmd::kUndo);
    QFile sample(kSample);
    QVERIFY(sample.open(QIODevice::ReadOnly));
    // Undo after a reload leads to the file before its smile. The bytes can be compared directly
    // because the sample is in the same encoding as the view's text and has the same line ends.
    QCOMPARE(QByteArray::fromStdString(m_p->View().GetText()), sample.readAll());
  }

  void recentFilesShowTheirOwnPrompts() {
    QStringList paths;
    // Nine files for a list of eight: file1.txt drops out. The newest comes first, so entry i
    // shows paths[8 - i], from file9.txt at entry 0 to file2.txt at entry 7.
    for (int i = 1; i <= 9; ++i) {
      paths << WriteText(QStringLiteral("file%1.txt").arg(i), "abc");
      QVERIFY(m_p->frame->OpenDocumentFile(paths.last()));
    }
    const QStringList prompts = {"指定のﾌｧｲﾙを開く",       "指定のﾌｧｲﾙを開きます",
                                 "指定のﾌｧｲﾙを開くのだ",   "指定のﾌｧｲﾙを開いちゃう",
                                 "指定のﾌｧｲﾙを開くよ",     "指定のﾌｧｲﾙを開いてあげよう",
                                 "指定のﾌｧｲﾙを開こうかな", "指定のﾌｧｲﾙを開くぜ"};
    QCOMPARE(m_p->recent.Count(), 8);
    for (int i = 0; i < 8; ++i) {
      QAction* entry = m_p->frame->Action(cmd::kFileMru1 + i);
      QVERIFY(entry->isVisible());
      QCOMPARE(entry->statusTip(), prompts[i]);
      // The number after "&" makes the entry reachable by its digit in the open menu. Folder paths
      // may be long, so the expected text goes through DisplayName as well.
      QCOMPARE(entry->text(),
               QStringLiteral("&%1 %2").arg(i + 1).arg(CRecentFileList::DisplayName(paths[8 - i])));
    }
    QVERIFY(!MenuRows(FileMenu(*m_p->frame)).contains(QStringLiteral("最新のﾌｧｲﾙ")));
    // Opening an entry moves it to the top.
    m_p->Trigger(cmd::kFileMru1 + 3);
    // Entry 3 showed paths[8 - 3] = paths[5], which is file6.txt.
    QCOMPARE(m_p->recent[0], paths[5]);
    QCOMPARE(m_p->frame->windowTitle(), QStringLiteral("file6.txt - Grinmark"));
  }

  void recentFileThatIsGoneLeavesTheList_data() {
    QTest::addColumn<bool>("becomesPipe");
    QTest::newRow("deleted") << false;
    QTest::newRow("a named pipe now") << true;  // opening it must not wait for a writer
  }
  void recentFileThatIsGoneLeavesTheList() {
    QFETCH(bool, becomesPipe);
    const QString path = WriteText(QStringLiteral("gone.txt"), "abc");
    QVERIFY(m_p->frame->OpenDocumentFile(path));
    // Opening the sample second pushes gone.txt down to entry 1. It also gives the failed attempt
    // a shown document that must stay as it is.
    QVERIFY(m_p->frame->OpenDocumentFile(kSample));
    QVERIFY(QFile::remove(path));
    if (becomesPipe) QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    m_p->Trigger(cmd::kFileMru1 + 1);
    QCOMPARE(m_messages.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(m_messages[0]).contains(QStringLiteral("gone.txt")),
             m_messages[0].c_str());
    QCOMPARE(m_p->recent.Count(), 1);
    QCOMPARE(m_p->recent[0], kSample);
    QCOMPARE(m_p->frame->windowTitle(), QStringLiteral("sample.sjis.txt - Grinmark"));
    // The folder outlives this test. A pipe left under this name would make a later WriteText() of
    // it wait for a reader. In the "deleted" row there is nothing to remove, and the result is
    // ignored.
    QFile::remove(path);
  }

  void openDialogAndDropRefuseANamedPipeWithoutWaiting() {
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.txt"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QVERIFY(m_p->frame->OpenDocumentFile(kSample));
    m_p->fileDialogs->answers.push_back(pipe.toStdString());
    m_p->Trigger(cmd::kFileOpen);
    m_p->View().OpenDroppedFiles({pipe});
    // One message for each way in. The count shows that neither the dialog nor the drop failed
    // silently and that neither reported twice.
    QCOMPARE(m_messages.size(), std::size_t{2});
    for (const std::string& message : m_messages) {
      QVERIFY2(QString::fromStdString(message).contains(pipe), message.c_str());
    }
    QCOMPARE(QString::fromStdString(m_p->doc->GetPathName()), kSample);
    QFile::remove(pipe);
  }

  void displayNames_data() {
    // The limit is 30 characters. "/.../japanese/rashomon.txt" has 26, and "/texts" in front of
    // "japanese" would make 32. For a_rather_long_file_name.txt, 27 characters plus "/.../" is
    // again 32, so the name stands alone. A name that is itself too long is cut to 27 characters
    // and "...".
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short") << "/home/a/b.txt"
                           << "/home/a/b.txt";
    QTest::newRow("exactly 30") << "/aaaaaaaaaa/bbbbbbbbbb/ccc.txt"
                                << "/aaaaaaaaaa/bbbbbbbbbb/ccc.txt";
    QTest::newRow("leading folders go") << "/home/someone/documents/texts/japanese/rashomon.txt"
                                        << "/.../japanese/rashomon.txt";
    QTest::newRow("no folder fits") << "/home/someone/a_rather_long_file_name.txt"
                                    << "a_rather_long_file_name.txt";
    QTest::newRow("name too long") << "/x/a_file_name_that_is_far_too_long_to_show.txt"
                                   << "a_file_name_that_is_far_too...";
  }
  void displayNames() {
    QFETCH(QString, path);
    const QString shown = CRecentFileList::DisplayName(path);
    QTEST(shown, "shown");
    QVERIFY(shown.size() <= 30);
  }

  // --- Command enabling and Save As.

  void undoAndEffectsFollowTheDocument() {
    QVERIFY(m_p->frame->OpenDocumentFile(kSample));
    m_p->frame->UpdateCommandUI();
    QVERIFY(m_p->Enabled(cmd::kUndo));  // the file as read, before its smile
    QVERIFY(!m_p->Enabled(cmd::kReverse));
    m_p->Trigger(cmd::kUndo);
    // There is one step of undo: taking back the smile uses up the snapshot, and the command stays
    // off until a further run makes a new one.
    QVERIFY(!m_p->Enabled(cmd::kUndo));
    m_p->Trigger(cmd::kSmileAgain);
    QVERIFY(m_p->Enabled(cmd::kUndo));
    m_p->Trigger(cmd::kEditSelectAll);  // the selection change updates the effects
    for (int id : {cmd::kReverse, cmd::kMask, cmd::kRandomDelete}) QVERIFY(m_p->Enabled(id));
    m_p->View().SetSel(0, 0);
    QVERIFY(!m_p->Enabled(cmd::kMask));
  }

  // The progress window lets events through while a command runs (once it paints); a drop and
  // a command that arrive then are refused, and the run ends as it began.
  void dropAndCommandsDuringACommandAreRefused() {
    // The sample's run is short: its progress window must paint from the start.
    m_p->frame->SetProgressQuietTime(std::chrono::milliseconds(0));
    // The frame must be shown before the drop: windowHandle() has no window to give until then,
    // and the progress window has to paint for events to get through.
    m_p->ShowActive();
    QVERIFY(m_p->frame->OpenDocumentFile(kSample));
    const QString other = WriteText(QStringLiteral("other.txt"), "other text");
    // A drop as the window system delivers it: to the frame's window, which
    // passes it to the widget under the pointer that took the drag.
    const auto drop = [this, &other] {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(other)});
      QWindow* window = m_p->frame->windowHandle();
      const QPointF at = m_p->View().viewport()->mapTo(m_p->frame.get(), QPointF(10, 10));
      // Enter and move come before the drop because Qt chooses the receiving widget while the drag
      // moves; a drop event alone would find no target. sendEvent returns after delivery, so the
      // mime data may live on the stack.
      QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &enter);
      QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &move);
      QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &event);
      return event.isAccepted();
    };
    const std::string before = m_p->View().GetText();
    bool ran = false;
    // Starts as true, and highlightTicked as false, so that neither can pass as the expected
    // result if the timer's function never ran.
    bool dropAccepted = true;
    std::string duringRun;
    bool highlightTicked = false;  // the tick of a refused checkable command
    // A zero timer fires when events are next processed. Nothing processes them between here and
    // the trigger below, so if "ran" is set when Trigger() returns, the function ran inside the
    // smile run.
    QTimer::singleShot(0, this, [&] {
      ran = true;
      dropAccepted = drop();
      m_p->Trigger(cmd::kUndo);
      duringRun = m_p->View().GetText();
      m_p->Trigger(cmd::kHighlightPlaces);
      // Triggering a checkable action flips its tick before the command is handled. Refusing the
      // command isn't enough, then: the tick has to be set back to the view's setting.
      highlightTicked = m_p->frame->Action(cmd::kHighlightPlaces)->isChecked();
    });
    m_p->Trigger(cmd::kSmileAgain);
    QVERIFY2(ran, "the drop came inside the run");
    QVERIFY(!dropAccepted);
    QCOMPARE(duringRun, before);  // the undo was refused: nothing had changed yet
    QVERIFY(m_p->View().IsHighlightPlaces());
    QVERIFY2(highlightTicked, "a refused command's tick shows the view's setting again");
    QCOMPARE(m_p->frame->windowTitle(), QStringLiteral("sample.sjis.txt - Grinmark"));
    QVERIFY(m_p->View().GetText() != before);  // the outer run's result is shown
    m_p->Trigger(cmd::kUndo);
    QCOMPARE(m_p->View().GetText(), before);

    // Outside a command the same drop opens the file.
    QVERIFY(drop());
    QCOMPARE(m_p->frame->windowTitle(), QStringLiteral("other.txt - Grinmark"));
  }

  void highlightCommandFollowsTheView() {
    QAction* item = m_p->frame->Action(cmd::kHighlightPlaces);
    QVERIFY(item->isCheckable());
    QVERIFY(item->isChecked());
    QVERIFY(m_p->frame->Action(cmd::kViewStatusBar)->isVisible());
    m_p->Trigger(cmd::kHighlightPlaces);
    QVERIFY(!m_p->View().IsHighlightPlaces());
    QVERIFY(!item->isChecked());
    QCOMPARE(item->statusTip(), QStringLiteral("スマイルした箇所に背景色を付けるかどうかを決める"));
    // A smile run marks its places when the switch is on (from the first paint on).
    QVERIFY(m_p->frame->OpenDocumentFile(kSample));
    m_p->ShowActive();
    QCoreApplication::processEvents();
    // The file was smiled on opening and has been painted, so places exist. With the switch off
    // they are kept without marks, and turning it on below shows them without another run.
    QVERIFY(m_p->View().extraSelections().isEmpty());
    m_p->Trigger(cmd::kHighlightPlaces);
    const QList<QTextEdit::ExtraSelection> marks = m_p->View().extraSelections();
    QVERIFY(!marks.isEmpty());
    // At most as many, and not equal, because only the places in view are marked and the sample
    // may be longer than the window.
    QVERIFY(marks.size() <= static_cast<qsizetype>(m_p->doc->SmileMode().Places().size()));
  }

  // The marks of the lines in view are painted in the view's first frame:
  // nothing is in view before it, and that paint asks for them first.
  void firstPaintShowsTheMarksOfTheLinesInView() {
    const QString rules = WriteText(QStringLiteral("a.sml"), "r a XY\n");
    QVERIFY(m_p->doc->SmileMode().LoadModeFile(rules.toStdString()));
    m_p->doc->SmileMode().SetFrequency(100);
    QVERIFY(m_p->frame->OpenDocumentFile(WriteText(QStringLiteral("a.txt"), "a b a\r\nb a b\r\n")));
    CGrinmarkView& view = m_p->View();
    // The view hasn't been shown or painted, so it has no visible lines yet and the places found
    // on opening have no marks.
    QVERIFY(view.MarkedPlaces().empty());
    QVERIFY(view.extraSelections().isEmpty());

    // grab() paints the viewport into a picture without showing a window, and this is the view's
    // first paint. The text "a b a" and "b a b" holds three of the letter, hence the three marks
    // below.
    const QImage painted = view.viewport()->grab().toImage();
    QCOMPARE(view.MarkedPlaces().size(), std::size_t{3});
    const QList<QTextEdit::ExtraSelection> marks = view.extraSelections();
    QCOMPARE(marks.size(), 3);
    // The selections alone could have been set after the text was drawn. Pixels in the mark's
    // colour prove that this very picture already contains them.
    int marked = 0;  // pixels painted in the marks' background
    for (int y = 0; y < painted.height(); ++y) {
      for (int x = 0; x < painted.width(); ++x)
        marked += painted.pixelColor(x, y) == view.MarkColor();
    }
    QVERIFY(marked > 0);
  }

  // The marks follow every way the user moves through the text or changes
  // it: they lie on the smiled places of the lines in view and nowhere else.
  void marksFollowEveryMove() {
    OpenLongSmiledText();
    CheckMarksInView("opened");
    m_p->Press("Ctrl+End");
    CheckMarksInView("Ctrl+End");
    m_p->Press("Ctrl+Home");
    Press("PgDown", 3);
    CheckMarksInView("Page Down");
    m_p->Press("Ctrl+Home");
    // One place a line means that sixty presses from the top lead to block 59, counting from 0, so
    // the search itself has to scroll the view. Ctrl+D does the same upwards from the end.
    Press("Ctrl+F", 60);
    CheckMarksInView("Ctrl+F");
    m_p->Press("Ctrl+End");
    Press("Ctrl+D", 60);
    CheckMarksInView("Ctrl+D");
    m_p->Press("Ctrl+Home");
    m_p->Trigger(cmd::kEditFind);
    // The find dialog doesn't block: Trigger() has already returned, and the dialog is found among
    // the frame's children and worked from here.
    auto* find = m_p->frame->findChild<CFindDialog*>();
    QVERIFY(find != nullptr);
    find->findChild<QLineEdit*>(QStringLiteral("findText"))->setText(QStringLiteral("goto"));
    find->findChild<QPushButton*>(QStringLiteral("findNext"))->click();
    find->close();
    QCOMPARE(m_p->View().textCursor().selectedText(), QStringLiteral("goto"));
    CheckMarksInView("normal search");
    QScrollBar* bar = m_p->View().verticalScrollBar();
    // A third of the way down is far from both ends and from the line found before. The caret
    // stays where it was, so this is scrolling without any caret movement.
    bar->setValue(bar->maximum() / 3);
    CheckMarksInView("scroll bar");
  }
  void marksFollowEveryEffect() {
    OpenLongSmiledText();
    // From a line far down, with the view scrolled elsewhere: the first key
    // brings the view to it, and the effects work below the first line in view.
    CGrinmarkView& view = m_p->View();
    view.setTextCursor(QTextCursor(view.document()->findBlockByNumber(450)));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 3);
    // Each effect on three lines of the part in view, from the menu.
    for (const int effect : {cmd::kMask, cmd::kRandomDelete, cmd::kReverse}) {
      // Down drops the selection left by the effect before, and Home puts the caret at the start
      // of its line. Three times Shift+Down then selects three whole lines.
      m_p->Press("Down");
      m_p->Press("Home");
      Press("Shift+Down", 3);
      QVERIFY(m_p->Enabled(effect));
      m_p->Trigger(effect);
      // The changed lines no longer read "XY" at their old places: reversed, "line XY" becomes "YX
      // enil". Their marks must go, while those of the lines around them must follow the text.
      CheckMarksInView(effect == cmd::kMask      ? "mask"
                       : effect == cmd::kReverse ? "reverse"
                                                 : "delete");
    }
    m_p->Press("Ctrl+Z");
    CheckMarksInView("undo");
    m_p->Press("Ctrl+A");
    m_p->Trigger(cmd::kMask);
    QCoreApplication::processEvents();
    // With the whole text masked, no replacement is left unchanged, so the places must be gone as
    // well as their marks. CheckMarksInView can't be used here because it demands at least one
    // mark.
    QVERIFY(view.MarkedPlaces().empty());
    QVERIFY(view.extraSelections().isEmpty());
  }

  // Cancel in the settings dialog after its load button failed on a file:
  // the path and rules of before stay, also for the next start.
  void settingsCancelAfterAFailedLoadKeepsTheEarlierRules() {
    const std::string bad = WriteText(QStringLiteral("bad.sml"), "q nonsense\n").toStdString();
    CSmileMode& mode = m_p->doc->SmileMode();
    const std::string path = mode.ModeFilePath();
    const std::string name = mode.ModeName();
    const std::size_t rules = mode.RuleCount();
    m_p->fileDialogs->answers.push_back(bad);
    bool cancelled = false;
    // The settings dialog is modal, so Trigger() below doesn't return until it is closed. The
    // timer is set beforehand and works the dialog from within its event loop.
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<CSettingsDlg*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      dialog->findChild<QPushButton*>(QStringLiteral("loadButton"))->click();
      QVERIFY(mode.ModeFilePath() == bad);  // loaded at once, as the button does
      dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
      cancelled = true;
    });
    m_p->Trigger(cmd::kSettings);
    // A QVERIFY that fails in the timer's function leaves just that function. The flag shows that
    // it got to its end.
    QVERIFY(cancelled);
    QVERIFY(std::find(m_messages.begin(), m_messages.end(), texts::kModeLoadFailed) !=
            m_messages.end());
    QCOMPARE(mode.ModeFilePath(), path);
    QCOMPARE(mode.ModeName(), name);
    QCOMPARE(mode.RuleCount(), rules);
    // The settings are written when the frame ends, so the frame has to go before a second store
    // reads the file. The default "unset" tells a missing entry from one with the earlier path.
    m_p.reset();  // the end of the run writes the settings
    CQtSettingsStore store(m_dir.filePath(QStringLiteral("store.ini")));
    QCOMPARE(store.GetProfileString(keys::kSettings, keys::kModeFilePath, "unset"), path);
  }

  void saveAsWritesTheTextAndRenamesTheDocument() {
    m_p->Trigger(cmd::kFileSaveAs);  // a new document offers its title
    QVERIFY(m_p->frame->OpenDocumentFile(kSample));
    const QString target = m_dir.filePath(QStringLiteral("saved.txt"));
    m_p->fileDialogs->answers.push_back(target.toStdString());
    m_p->Trigger(cmd::kFileSaveAs);
    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The document was opened and saved in the encoding of the view's text, so the file must match
    // that text byte for byte, smiles included.
    QCOMPARE(saved.readAll(), QByteArray::fromStdString(m_p->View().GetText()));
    QCOMPARE(m_p->frame->windowTitle(), QStringLiteral("saved.txt - Grinmark"));
    QCOMPARE(m_p->recent[0], target);
    // Save As offers the document's own folder and name.
    QCOMPARE(m_p->fileDialogs->initials, (std::vector<std::string>{"無題", kSample.toStdString()}));
  }

  // --- File-dialog filters.

  void nameFilters_data() {
    // The filter lists description and patterns in turn, parted by "|" and ended by "||". The
    // description stays whole, its own brackets included; ";" between patterns becomes a space,
    // and "*.*" becomes "*", which also matches names without a dot.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qt");
    QTest::newRow("all files") << "すべてのﾌｧｲﾙ (*.*)|*.*||"
                               << QStringList{"すべてのﾌｧｲﾙ (*.*) (*)"};
    QTest::newRow("two entries") << "スマイルファイル(*.sml)|*.sml|全てのファイル(*.*)|*.*||"
                                 << QStringList{"スマイルファイル(*.sml) (*.sml)",
                                                "全てのファイル(*.*) (*)"};
    QTest::newRow("several patterns")
        << "HTML|*.htm;*.html||" << QStringList{"HTML (*.htm *.html)"};
    QTest::newRow("empty") << "" << QStringList{};
  }
  void nameFilters() {
    QFETCH(QString, filter);
    QTEST(CQtFileDialogs::NameFilters(filter.toStdString()), "qt");
  }

  // --- About box and help.

  void aboutBoxShowsTheVersion() {
    CAboutDlg about(m_p->frame.get());
    QCOMPARE(about.windowTitle(), QStringLiteral("version info of ぐりんまーく"));
    QStringList texts;
    for (const QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("Grinmark Version 4.11")));
    const QList<QPushButton*> buttons = about.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons[0]->text(), QStringLiteral("OK"));
    // Shown with show() and not run as a modal dialog, so the test keeps control and can send
    // Escape itself.
    about.show();
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
  }

  void helpKeyOpensTheHelpPage() {
    m_p->ShowActive();
    QTest::keyClick(&m_p->View(), Qt::Key_F1);
    QTextBrowser* help = nullptr;
    // The pointer is looked up anew on each try, since the window may not exist at first. The null
    // test stands before isVisible() for the same reason.
    QTRY_VERIFY((help = m_p->frame->findChild<QTextBrowser*>()) != nullptr && help->isVisible());
    QVERIFY(help->toPlainText().contains(QStringLiteral("スマイルファイルの書き方")));
    QVERIFY(m_messages.empty());
    // A second open raises the same window.
    QVERIFY(CHelpWindow::Open(m_p->frame.get()));
    QCOMPARE(m_p->frame->findChildren<QTextBrowser*>().size(), 1);
    // Esc and Ctrl+W close it.
    for (const char* key : {"Esc", "Ctrl+W"}) {
      // Opened again for each key, because the key before has closed the window.
      QVERIFY(CHelpWindow::Open(m_p->frame.get()));
      QTRY_VERIFY((help = m_p->frame->findChild<QTextBrowser*>()) != nullptr);
      QApplication::setActiveWindow(help);
      QVERIFY(QTest::qWaitForWindowActive(help));
      QTest::keySequence(help, QKeySequence(QLatin1String(key)));
      // A window that was merely hidden would still be found among the children, so closing must
      // delete it. Polling allows for a deletion that waits for the event loop.
      QTRY_VERIFY2(m_p->frame->findChild<QTextBrowser*>() == nullptr, key);
    }
  }
};

}  // namespace grinmark::testing

// Creates the QApplication before the test object and runs the tests with the command line's
// arguments; the widgets built in init() can't exist without it.
QTEST_MAIN(grinmark::testing::TestMainFrame)
#include "main_frame_test.moc"
