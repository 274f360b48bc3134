// Every widget of the program's own windows has a name for a screen reader,
// and the settings dialog's labels name the boxes they stand beside.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/grinmark_doc.h"
#include "shell/about_dlg.h"
#include "shell/command_ids.h"
#include "shell/find_dialog.h"
#include "shell/grinmark_view.h"
#include "shell/help_window.h"
#include "shell/main_frame.h"
#include "shell/qt_progress_window.h"
#include "shell/qt_settings_store.h"
#include "shell/recent_file_list.h"
#include "shell/settings_dlg.h"
#include "tests/shell/recording_message_box.h"

namespace grinmark::testing {
namespace {

// The widgets under window, and the menu items, that a screen reader would
// announce without a name, each as "role class 'object name'". Plain
// containers and separators need none; what is hidden (a menu item of an
// unused recent-file entry, a scroll bar turned off) is not announced, but a
// menu is walked while closed.
QStringList Unnamed(QWidget* window) {
  QStringList unnamed;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
    if (node == nullptr) return;
    QObject* object = node->object();
    if (auto* action = qobject_cast<QAction*>(object); action && !action->isVisible()) return;
    if (auto* widget = qobject_cast<QWidget*>(object);
        widget && widget->isHidden() && !qobject_cast<QMenu*>(widget)) {
      return;
    }
    const QAccessible::Role role = node->role();
    if (role != QAccessible::Client && role != QAccessible::Separator &&
        node->text(QAccessible::Name).trimmed().isEmpty()) {
      unnamed << QStringLiteral("%1 %2 '%3'")
                     .arg(role)
                     .arg(QLatin1String(object ? object->metaObject()->className() : "?"))
                     .arg(object ? object->objectName() : QString());
    }
    for (int i = 0; i < node->childCount(); ++i) walk(node->child(i));
  };
  walk(QAccessible::queryAccessibleInterface(window));
  return unnamed;
}

}  // namespace

class TestAccessibility : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_dir;
  std::vector<std::string> m_messages;
  std::unique_ptr<CQtSettingsStore> m_pStore;
  std::unique_ptr<CRecentFileList> m_pRecent;
  std::unique_ptr<CMainFrame> m_pFrame;
  std::unique_ptr<CGrinmarkDoc> m_pDoc;

 private slots:
  void init() {
    m_pStore = std::make_unique<CQtSettingsStore>(m_dir.filePath(QStringLiteral("store.ini")));
    m_pRecent = std::make_unique<CRecentFileList>(8);
    m_pFrame = std::make_unique<CMainFrame>(*m_pStore, *m_pRecent,
                                            std::make_unique<CRecordingMessageBox>(m_messages));
    m_pDoc = std::make_unique<CGrinmarkDoc>(*m_pFrame, [] { return 1u; });
    m_pFrame->CreateView(*m_pDoc);
    m_pFrame->View()->OnInitialUpdate();
    m_pFrame->View()->SetText("abc");
    m_pFrame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pFrame.get()));
  }
  void cleanup() {
    m_pFrame->DestroyView();
    m_pDoc.reset();
    m_pFrame.reset();
  }

  void mainWindowHasNoUnnamedWidget() {
    QCOMPARE(Unnamed(m_pFrame.get()), QStringList{});
    // Narrow, so that the toolbar shows its button for the rest.
    m_pFrame->resize(120, m_pFrame->height());
    auto* more = m_pFrame->findChild<QToolBar*>()->findChild<QToolButton*>(
        QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(more != nullptr);
    QTRY_VERIFY(more->isVisible());
    QCOMPARE(Unnamed(m_pFrame.get()), QStringList{});
  }

  void settingsDialogHasNoUnnamedWidget() {
    QStringList unnamed{QStringLiteral("not run")};
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<CSettingsDlg*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      unnamed = Unnamed(dialog);
      // Each box is the buddy of its label and named by the label's text.
      for (const char* name : {"frequency", "zenkaku", "hankaku"}) {
        auto* label = dialog->findChild<QLabel*>(QLatin1String(name) + QStringLiteral("Label"));
        auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(name) + QStringLiteral("Edit"));
        QVERIFY(label != nullptr && edit != nullptr);
        QCOMPARE(label->buddy(), edit);
        QCOMPARE(QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Name),
                 label->text());
      }
      dialog->reject();
    });
    m_pFrame->Action(cmd::kSettings)->trigger();
    QCOMPARE(unnamed, QStringList{});
  }

  void otherWindowsHaveNoUnnamedWidget() {
    m_pFrame->Action(cmd::kEditFind)->trigger();
    auto* find = m_pFrame->findChild<CFindDialog*>();
    QVERIFY(find != nullptr);
    QCOMPARE(Unnamed(find), QStringList{});

    CAboutDlg about(m_pFrame.get());
    about.show();
    QCOMPARE(Unnamed(&about), QStringList{});

    QVERIFY(CHelpWindow::Open(m_pFrame.get()));
    auto* help = m_pFrame->findChild<QTextBrowser*>();
    QVERIFY(help != nullptr);
    QCOMPARE(Unnamed(help), QStringList{});
    help->close();

    CQtProgressWindow progress(m_pFrame.get());
    progress.ShowAt(0, 0);
    progress.SetTitle("テキスト取得中で御座る。");
    QCOMPARE(Unnamed(&progress), QStringList{});
  }
};

}  // namespace grinmark::testing

QTEST_MAIN(grinmark::testing::TestAccessibility)
#include "accessibility_test.moc"
