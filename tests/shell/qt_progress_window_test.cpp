// The progress window: hidden until placed, caption and bar as told, painted
// (letting events through) only on a change once its quiet time is over, and
// driven by the progress dialog's placement and throttle.
#include <QCoreApplication>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>

#include "document/progress_dlg.h"
#include "shell/qt_progress_window.h"

namespace grinmark::testing {
namespace {

// The figure the window's bar shows.
int BarValue(const QWidget& window) { return window.findChild<QProgressBar*>()->value(); }

}  // namespace

// Each test gives the window a plain QWidget owner that is never shown. The function with the
// suffix _data supplies the rows, and Qt Test runs its namesake once for each row.
class TestQtProgressWindow : public QObject {
  Q_OBJECT

 private slots:
  void hiddenUntilPlaced() {
    QWidget owner;
    CQtProgressWindow window(&owner);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.parentWidget(), &owner);
    window.SetTitle("微笑んでいる最中で御座る。");
    window.ShowAt(120, 80);
    // A plain child of a hidden parent does not count as visible, so this also shows that the
    // window is a top-level one despite having an owner.
    QVERIFY(window.isVisible());
    QCOMPARE(window.pos(), QPoint(120, 80));
    QCOMPARE(window.windowTitle(), QStringLiteral("微笑んでいる最中で御座る。"));
    // A fresh QProgressBar reports -1 until it is given a value, so 0 has to be set by the window.
    QCOMPARE(BarValue(window), 0);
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
    // The bar is moved to 50 first, so a final 0 is a real move. QProgressBar ignores a value
    // outside its range and would stay at 50, so 150 must be clamped to 100 and -5 to 0 before
    // reaching it.
    window.SetBarPos(50);
    window.SetBarPos(pos);
    QCOMPARE(BarValue(window), shown);
  }

  // Whether a change paints is seen by whether it lets a queued event through.
  void paintsOnlyChangesAfterItsQuietTime_data() {
    QTest::addColumn<int>("quietMs");
    QTest::addColumn<bool>("sameFigure");
    QTest::addColumn<bool>("painted");
    // An hour cannot run out during the test, while 0 ms is over at once, so neither row depends
    // on the speed of the machine.
    QTest::newRow("a change within the quiet time") << 3600000 << false << false;
    QTest::newRow("a change after it") << 0 << false << true;
    QTest::newRow("the same figure after it") << 0 << true << false;
  }
  void paintsOnlyChangesAfterItsQuietTime() {
    QFETCH(int, quietMs);
    QFETCH(bool, sameFigure);
    QFETCH(bool, painted);
    QWidget owner;
    CQtProgressWindow window(&owner, std::chrono::milliseconds(quietMs));
    window.SetTitle("微笑んでいる最中で御座る。");
    window.SetBarPos(40);
    window.ShowAt(0, 0);
    QVERIFY(window.isVisible());
    for (const bool title : {true, false}) {
      bool through = false;
      // The zero timer fires only when events are processed. If it has fired by the comparison,
      // the setter itself let events through.
      QTimer::singleShot(0, &window, [&through] { through = true; });
      if (title) {
        window.SetTitle(sameFigure ? "微笑んでいる最中で御座る。" : "テキスト設定中で御座る。");
      } else {
        window.SetBarPos(sameFigure ? 40 : 45);
      }
      QCOMPARE(through, painted);
      // Uses up the timer when the setter did not paint. The callback holds a reference to this
      // round's flag and must not run in the next round.
      QCoreApplication::processEvents();
    }
    // The bar holds the new figure even when the quiet time kept it from being painted.
    QCOMPARE(BarValue(window), sameFigure ? 40 : 45);
  }

  void drivenByTheProgressDialog() {
    QWidget owner;
    auto window = std::make_unique<CQtProgressWindow>(&owner);
    // The dialog takes over the window below, so the pointer is fetched before the move. It stays
    // valid as long as progress lives.
    CQtProgressWindow* shown = window.get();
    CProgressDlg progress(std::move(window), {0, 0, 801, 600});
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->pos(), QPoint(300, 300));
    progress.SetCaption("テキスト取得中で御座る。");
    progress.SetPos(0);
    // A step from 0 to 4 is held back and the bar stays at 0, while 5 is passed on.
    progress.SetPos(4);
    QCOMPARE(BarValue(*shown), 0);
    progress.SetPos(5);
    QCOMPARE(BarValue(*shown), 5);
    QCOMPARE(shown->windowTitle(), QStringLiteral("テキスト取得中で御座る。"));
  }
};

}  // namespace grinmark::testing

QTEST_MAIN(grinmark::testing::TestQtProgressWindow)
#include "qt_progress_window_test.moc"
