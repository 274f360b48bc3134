// The progress window: hidden until placed, caption and bar as told, and
// driven by the progress dialog's placement and throttle.
#include <QProgressBar>
#include <QTest>
#include <QWidget>
#include <memory>

#include "document/progress_dlg.h"
#include "shell/qt_progress_window.h"

namespace grinmark::testing {

// Qt Test runs each private slot as a test, except that a slot ending in _data only fills the rows
// for the slot of the same name.
class TestQtProgressWindow : public QObject {
  Q_OBJECT

 private slots:
  void hiddenUntilPlaced() {
    QWidget owner;
    // Declared after its parent, the window is destroyed first. In the reverse order the owner
    // would delete a child that lives on the stack.
    CQtProgressWindow window(&owner);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.parentWidget(), &owner);
    window.SetTitle("微笑んでいる最中で御座る。");
    window.ShowAt(120, 80);
    QVERIFY(window.isVisible());
    QCOMPARE(window.pos(), QPoint(120, 80));
    QCOMPARE(window.windowTitle(), QStringLiteral("微笑んでいる最中で御座る。"));
    QCOMPARE(window.BarPos(), 0);
  }

  void barShowsThePosition_data() {
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("shown");
    QTest::newRow("start") << 0 << 0;
    QTest::newRow("middle") << 37 << 37;
    QTest::newRow("end") << 100 << 100;
    QTest::newRow("past the end") << 150 << 100;
    QTest::newRow("below the start") << -5 << 0;
  }
  void barShowsThePosition() {
    QFETCH(int, pos);
    QFETCH(int, shown);
    QWidget owner;
    CQtProgressWindow window(&owner);
    window.ShowAt(0, 0);
    // Starting from 50 makes the rows that expect 0 prove that the second call moved the bar.
    // QProgressBar ignores a value outside its range, so 150 has to be limited to 100 beforehand
    // or 50 would stay.
    window.SetBarPos(50);
    window.SetBarPos(pos);
    QCOMPARE(window.BarPos(), shown);
    QCOMPARE(window.findChild<QProgressBar*>()->value(), shown);
  }

  void drivenByTheProgressDialog() {
    QWidget owner;
    auto window = std::make_unique<CQtProgressWindow>(&owner);
    // Ownership moves into the dialog on the next line, so this plain pointer is good only while
    // progress lives.
    CQtProgressWindow* shown = window.get();
    CProgressDlg progress(std::move(window), {0, 0, 801, 600});
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->pos(), QPoint(300, 300));
    progress.SetCaption("テキスト取得中で御座る。");
    progress.SetPos(0);
    // The step from 0 to 4 is too small to reach the bar, which stays at 0; 5 gets through.
    progress.SetPos(4);
    QCOMPARE(shown->BarPos(), 0);
    progress.SetPos(5);
    QCOMPARE(shown->BarPos(), 5);
    QCOMPARE(shown->windowTitle(), QStringLiteral("テキスト取得中で御座る。"));
  }
};

}  // namespace grinmark::testing

QTEST_MAIN(grinmark::testing::TestQtProgressWindow)
#include "qt_progress_window_test.moc"
