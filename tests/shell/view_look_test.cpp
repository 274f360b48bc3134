// The view's look on its own: the marks' colour stays readable, and the marks
// cover the places' characters shown, leaving out what lies beyond the text.
#include <QPalette>
#include <QTest>
#include <QTextDocument>
#include <algorithm>
#include <cstddef>
#include <vector>

#include "shell/view_look.h"
#include "tests/document/document_fakes.h"

namespace grinmark::testing {

// Drives CViewLook without a view. One slot checks the colour that HighlightColor picks, the other
// follows a byte range through SetPlaces and Marks to a selection in a text document.
class TestViewLook : public QObject {
  Q_OBJECT

 private slots:
  void highlightIsReadableOnTheBackground_data() {
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("text");
    QTest::newRow("default grey, black") << QColor(180, 180, 180) << QColor(Qt::black);
    QTest::newRow("white, black") << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("black, white") << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("navy, yellow") << QColor(0, 0, 128) << QColor(Qt::yellow);
    QTest::newRow("mid grey, white") << QColor(128, 128, 128) << QColor(Qt::white);
    QTest::newRow("yellow, blue") << QColor(Qt::yellow) << QColor(Qt::blue);
  }
  void highlightIsReadableOnTheBackground() {
    QFETCH(QColor, back);
    QFETCH(QColor, text);
    const QColor mark = CViewLook::HighlightColor(back, text);
    QVERIFY(mark != back);
    // The mark must reach a contrast of 4.5 with the text. Where background and text are closer
    // than that to begin with, their own contrast is enough.
    QVERIFY2(CViewLook::Contrast(mark, text) >= std::min(4.5, CViewLook::Contrast(back, text)),
             qPrintable(mark.name()));
  }

  // The text "aあb": bytes a=0, あ=1..2, b=3; positions shown 0, 1, 2.
  void marksCoverThePlacesShown_data() {
    QTest::addColumn<std::size_t>("start");
    QTest::addColumn<std::size_t>("length");
    QTest::addColumn<int>("from");  // -1: no mark
    QTest::addColumn<int>("to");
    QTest::newRow("one byte") << std::size_t{0} << std::size_t{1} << 0 << 1;
    QTest::newRow("a double-byte character") << std::size_t{1} << std::size_t{2} << 1 << 2;
    QTest::newRow("to the end") << std::size_t{1} << std::size_t{3} << 1 << 3;
    // Bytes 3 up to 12 are asked for: the start maps to position 2, and the end is held at 3, the
    // end of the text.
    QTest::newRow("past the end, cut") << std::size_t{3} << std::size_t{9} << 2 << 3;
    QTest::newRow("empty") << std::size_t{1} << std::size_t{0} << -1 << -1;
    QTest::newRow("beyond the text") << std::size_t{4} << std::size_t{1} << -1 << -1;
  }
  void marksCoverThePlacesShown() {
    QFETCH(std::size_t, start);
    QFETCH(std::size_t, length);
    QFETCH(int, from);
    QFETCH(int, to);
    CFakeSettingsStore store;
    CViewLook look(store);
    QVERIFY(look.SetPlaces({{start, length}}));
    // SetPlaces returns true only for the first call, also in the rows whose place draws no mark.
    QVERIFY(!look.SetPlaces({{start, length}}));  // the same places again
    QTextDocument document(QString::fromUtf8("aあb"));
    // Both bytes of あ give position 1, and the fifth entry is the end of the text. Start 1 with
    // length 2 therefore selects from posOf(1) = 1 to posOf(3) = 2.
    const std::vector<std::size_t> posOfByte = {0, 1, 1, 2, 3};
    const auto posOf = [&posOfByte](std::size_t byte) {
      return posOfByte[std::min(byte, posOfByte.size() - 1)];
    };
    QPalette shown;
    look.ColorPalette(shown);
    // The 4 is the length of the text in bytes, not in positions shown.
    const auto marks = look.Marks(document, 4, posOf, shown);
    if (from < 0) {
      // The rows without a mark end here, since marks[0] below needs one to exist.
      QVERIFY(marks.isEmpty());
      return;
    }
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].cursor.selectionStart(), from);
    QCOMPARE(marks[0].cursor.selectionEnd(), to);
    QCOMPARE(marks[0].format.background().color(), look.MarkColor(shown));
    look.ToggleHighlightPlaces();  // off: the places are kept, none drawn
    QVERIFY(look.Marks(document, 4, posOf, shown).isEmpty());
    QCOMPARE(look.Places().size(), std::size_t{1});
  }
};

}  // namespace grinmark::testing

// Unlike a test without an application, this one lays hands on QTextDocument, which takes its
// default font from the application object.
QTEST_MAIN(grinmark::testing::TestViewLook)
#include "view_look_test.moc"
