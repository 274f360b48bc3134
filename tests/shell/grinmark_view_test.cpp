// The text view: bytes kept exactly, offsets mapped both ways, read-only for
// the user, settings written at destruction, marks, printing, initial update,
// dropped files, help and find (fitting the frame: frame_fit_test.cpp).
#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainterPath>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/grinmark_doc.h"
#include "encoding/cp932_codec.h"
#include "engine/text_limit.h"
#include "shell/find_dialog.h"
#include "shell/grinmark_view.h"
#include "shell/shell_settings_keys.h"
#include "shell/shell_texts.h"
#include "tests/document/document_fakes.h"
#include "tests/shell/view_in_frame.h"

namespace grinmark::testing {

namespace keys = grinmark::keys;

namespace {

// Copies by length, so a NUL byte inside the array does not cut the string short; the "NUL byte"
// row relies on this.
std::string Bytes(const QByteArray& bytes) { return bytes.toStdString(); }

// A document whose opens are recorded instead of read from disk.
class CRecordingDoc final : public CGrinmarkDoc {
 public:
  // The second argument is a callable that returns the same number at each call, so nothing in a
  // test depends on a changing value.
  explicit CRecordingDoc(CFakeHost& host) : CGrinmarkDoc(host, [] { return 1u; }) {}
  // Stands in for the base method without calling it, so a recorded open touches no file. The path
  // is noted first, then the callback runs, then the preset result is returned; the callback
  // therefore runs even for an open that is to fail.
  bool OnOpenDocument(const std::string& path) override {
    m_opened.push_back(path);
    if (m_onOpen) m_onOpen();
    return m_bOpenSucceeds;
  }
  std::vector<std::string> m_opened;
  // Set to false before the view asks for an open, to see what it does when the file cannot be
  // read.
  bool m_bOpenSucceeds = true;
  std::function<void()> m_onOpen;  // run at each open, as reading the file would
};

using Started = std::vector<std::pair<QString, QStringList>>;

}  // namespace

// Qt Test calls each private slot as a test, and a slot named with _data supplies the rows for the
// slot of the same name. QFETCH finds a column by the variable's name and type, so both must agree
// with addColumn. The private helpers are not slots and are not run as tests.
class TestGrinmarkView : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CFakeHost> m_pHost;
  // The views are built on a reference to this store and write to it when destroyed, so it has to
  // outlive them. Views are locals of a test, and the store is replaced in init(), after the last
  // test's locals are gone.
  std::unique_ptr<CFakeSettingsStore> m_pStore;

  // The null parent leaves the unique_ptr as sole owner. A test can then call reset() to destroy
  // the view at a chosen moment and look at what it wrote to the store.
  std::unique_ptr<CGrinmarkView> MakeView() {
    return std::make_unique<CGrinmarkView>((*m_pStore), nullptr);
  }
  // The position shown for a byte offset: that of the character holding it.
  static int ExpectedPos(const QList<int>& starts, int byte) {
    // Zero is a valid start in each row, since the first position shown is at byte 0. The loop
    // then keeps the largest start not past the byte. With starts {0, 1, 3, 4}, byte 2 is the LF
    // of a CR LF: the largest start is 1, at index 1, so position 1 is expected.
    int containing = 0;
    for (int start : starts) {
      if (start <= byte) containing = std::max(containing, start);
    }
    return static_cast<int>(starts.indexOf(containing));
  }
  // Sets the selection through Qt's cursor, in shown positions, and not through the view's SetSel.
  // GetSel can then be checked without relying on the opposite mapping. The anchor is placed
  // first, and KeepAnchor leaves it there while the caret moves.
  static void SetCaret(CGrinmarkView& view, int anchor, int pos) {
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(pos, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
  }
  // Returns the two out-parameters of GetSel as a pair, so that one QCOMPARE checks both ends in
  // byte offsets.
  static std::pair<std::size_t, std::size_t> Sel(const CGrinmarkView& view) {
    std::size_t start = 0;
    std::size_t end = 0;
    view.GetSel(start, end);
    return {start, end};
  }

 private slots:
  // Runs before each test and each data row, so a setting stored or a message shown in one row
  // cannot reach the next.
  void init() {
    m_pStore = std::make_unique<CFakeSettingsStore>();
    m_pHost = std::make_unique<CFakeHost>();
  }

  // --- Bytes and offsets.

  void mapsOffsetsBothWays_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // The byte offset of the character at each position shown, then the end.
    QTest::addColumn<QList<int>>("starts");

    QTest::newRow("ASCII") << QByteArray("abc") << "abc" << QList<int>{0, 1, 2, 3};
    QTest::newRow("double-byte") << QByteArray("\x82\xa0\x82\xa2") << QStringLiteral("あい")
                                 << QList<int>{0, 2, 4};
    QTest::newRow("half-width katakana")
        << QByteArray("\xb1\xb2") << QStringLiteral("ｱｲ") << QList<int>{0, 1, 2};
    // The literal is split because a hex escape takes in all hex digits that follow: "\xb1b" would
    // be read as one escape and not as the byte B1 followed by the letter b.
    QTest::newRow("mixed") << QByteArray(
                                  "a\x82\xa0\xb1"
                                  "b")
                           << QStringLiteral("aあｱb") << QList<int>{0, 1, 3, 4, 5};
    QTest::newRow("lone CR") << QByteArray("a\rb") << "a\nb" << QList<int>{0, 1, 2, 3};
    QTest::newRow("lone LF") << QByteArray("a\nb") << "a\nb" << QList<int>{0, 1, 2, 3};
    QTest::newRow("CR LF is one break") << QByteArray("a\r\nb") << "a\nb" << QList<int>{0, 1, 3, 4};
    // A CR directly before an LF pairs with it, and other CRs and LFs stand alone. The bytes are
    // CR (0), CR LF (1 and 2) and LF (3), which gives three breaks starting at 0, 1 and 3, with
    // the end at 4.
    QTest::newRow("CR, CR LF, LF") << QByteArray("\r\r\n\n") << "\n\n\n" << QList<int>{0, 1, 3, 4};
    // A lead byte with nothing after it shows as one replacement character and still counts as one
    // byte, so the end stays at offset 3.
    QTest::newRow("lead byte at the end")
        << QByteArray("ab\x82") << QStringLiteral("ab\uFFFD") << QList<int>{0, 1, 2, 3};
    QTest::newRow("byte that does not decode")
        << QByteArray("x\xfdy") << QStringLiteral("x\uFFFDy") << QList<int>{0, 1, 2, 3};
    QTest::newRow("double-byte after CR LF")
        << QByteArray("\r\n\x82\xa0") << QStringLiteral("\nあ") << QList<int>{0, 2, 4};
    // The length 3 is given on both sides because a plain literal would be cut at the NUL.
    QTest::newRow("NUL byte") << QByteArray("a\0b", 3) << QStringView(u"a\0b", 3).toString()
                              << QList<int>{0, 1, 2, 3};
    QTest::newRow("empty") << QByteArray() << "" << QList<int>{0};
  }
  void mapsOffsetsBothWays() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QList<int>, starts);
    auto view = MakeView();
    view->SetText(Bytes(bytes));

    // The bytes must come back unchanged even where the text shown has lost them, as with a
    // replacement character or a CR LF shown as one break.
    QCOMPARE(view->GetText(), Bytes(bytes));
    QCOMPARE(view->toPlainText(), shown);
    // Checks position to byte for each position, including the one after the last character.
    for (int pos = 0; pos < starts.size(); ++pos) {
      SetCaret(*view, pos, pos);
      QCOMPARE(Sel(*view).first, std::size_t(starts[pos]));
    }
    // Checks byte to position for each pair of offsets, in both orders and including offsets
    // inside a character. For two double-byte characters with starts {0, 2, 4}, SetSel(3, 1) puts
    // the anchor at position 1 and the caret at 0, while GetSel gives the lower end first: 0 and
    // 2.
    for (int from = 0; from <= bytes.size(); ++from) {
      for (int to = 0; to <= bytes.size(); ++to) {
        view->SetSel(from, to);
        QCOMPARE(view->textCursor().anchor(), ExpectedPos(starts, from));
        QCOMPARE(view->textCursor().position(), ExpectedPos(starts, to));
        const auto [start, end] = Sel(*view);
        QCOMPARE(start, std::size_t(starts[ExpectedPos(starts, std::min(from, to))]));
        QCOMPARE(end, std::size_t(starts[ExpectedPos(starts, std::max(from, to))]));
      }
    }
  }

  void replaceSelKeepsBytesAndCaret_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<int>("caret");

    // The caret lands after the inserted bytes: 2 + 4 = 6.
    QTest::newRow("middle") << QByteArray("abcdef") << 2 << 4 << QByteArray("XY Z")
                            << QByteArray("abXY Zef") << 6;
    QTest::newRow("double-byte") << QByteArray(
                                        "a\x82\xa0"
                                        "b")
                                 << 1 << 3 << QByteArray("\x82\xa2")
                                 << QByteArray(
                                        "a\x82\xa2"
                                        "b")
                                 << 3;
    // Removing the y brings CR and LF together, and they become one break. The caret would be at
    // byte 2, between the two, so it is reported at the start of the break, byte 1.
    QTest::newRow("deletion joins CR and LF")
        << QByteArray("a\ry\nb") << 2 << 3 << QByteArray() << QByteArray("a\r\nb") << 1;
    // The selection covers the whole CR LF, and the replacement puts a dash between its two
    // halves, so one break becomes two. The caret is at 1 + 3 = 4.
    QTest::newRow("insertion splits CR LF")
        << QByteArray("a\r\nb") << 1 << 3 << QByteArray("\r-\n") << QByteArray("a\r-\nb") << 4;
    // The new byte 82 takes the b after it as its second byte, so a character outside the
    // selection changes too. The caret would be at byte 1, inside that character, and is reported
    // at 0.
    QTest::newRow("lead byte joins the next byte")
        << QByteArray("ab") << 0 << 1 << QByteArray("\x82")
        << QByteArray(
               "\x82"
               "b")
        << 0;
    QTest::newRow("into an empty text")
        << QByteArray() << 0 << 0 << QByteArray("xyz") << QByteArray("xyz") << 3;
    QTest::newRow("line break at the end")
        << QByteArray("abc") << 3 << 3 << QByteArray("\r\n") << QByteArray("abc\r\n") << 5;
    // None of these bytes forms a character, the last being a lead byte with nothing after it, yet
    // each is kept and counted: 1 + 2 = 3.
    QTest::newRow("undecodable bytes kept")
        << QByteArray("\xfd\xfe") << 1 << 2 << QByteArray("\xff\x82") << QByteArray("\xfd\xff\x82")
        << 3;
  }
  void replaceSelKeepsBytesAndCaret() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QByteArray, replacement);
    QFETCH(QByteArray, result);
    QFETCH(int, caret);
    auto view = MakeView();
    view->SetText(Bytes(bytes));
    view->SetSel(from, to);
    view->ReplaceSel(Bytes(replacement));

    QCOMPARE(view->GetText(), Bytes(result));
    QCOMPARE(Sel(*view), std::make_pair(std::size_t(caret), std::size_t(caret)));
    // A view loaded with the resulting bytes is the reference for what should be shown. An edit
    // can change how the bytes next to it pair up, so the edited view must match one that decoded
    // the text from the start, in characters and in number of lines.
    auto fresh = MakeView();
    fresh->SetText(Bytes(result));
    QCOMPARE(view->toPlainText(), fresh->toPlainText());
    QCOMPARE(view->document()->blockCount(), fresh->document()->blockCount());
  }

  // Setting the text leaves the document unmodified, while replacing a selection marks it. The
  // document is declared before the view, so it is still there while the view is destroyed.
  void replaceSelMarksTheDocumentModified() {
    CRecordingDoc doc(*m_pHost);
    auto view = MakeView();
    view->SetDocument(&doc);
    view->SetText("abc");
    QVERIFY(!doc.IsModified());
    view->SetSel(1, 2);
    view->ReplaceSel("x");
    QVERIFY(doc.IsModified());
  }

  void userCannotChangeTheText_data() {
    QTest::addColumn<QString>("action");
    QTest::newRow("typing") << "type";
    QTest::newRow("backspace") << "backspace";
    QTest::newRow("delete") << "delete";
    QTest::newRow("enter") << "enter";
    QTest::newRow("paste") << "paste";
    QTest::newRow("cut") << "cut";
  }
  void userCannotChangeTheText() {
    QFETCH(QString, action);
    const std::string bytes = "a\x82\xa0\r\nb";
    auto view = MakeView();
    view->SetText(bytes);
    view->show();
    view->setFocus();
    // Selects the double-byte character, so cut, delete and backspace would have something to
    // remove. The clipboard is filled for the same reason: a paste would have something to insert.
    view->SetSel(1, 3);
    QApplication::clipboard()->setText(QStringLiteral("zzz"));

    if (action == "type") QTest::keyClicks(view.get(), "xyz");
    if (action == "backspace") QTest::keyClick(view.get(), Qt::Key_Backspace);
    if (action == "delete") QTest::keyClick(view.get(), Qt::Key_Delete);
    if (action == "enter") QTest::keyClick(view.get(), Qt::Key_Return);
    if (action == "paste") QTest::keyClick(view.get(), Qt::Key_V, Qt::ControlModifier);
    if (action == "cut") QTest::keyClick(view.get(), Qt::Key_X, Qt::ControlModifier);

    // Both the kept bytes and the text shown are compared, since a key that reached just one of
    // them would leave the two out of step.
    QCOMPARE(view->GetText(), bytes);
    QCOMPARE(view->toPlainText(), QStringLiteral("aあ\nb"));
  }

  void selectsAndCopiesTheShownText() {
    auto view = MakeView();
    view->SetText("a\x82\xa0\r\nb");
    view->show();
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_A, Qt::ControlModifier);
    // Select All covers four shown positions, but the selection is reported in bytes: 1 + 2 + 2 +
    // 1 = 6. The copied text is the shown one, so the CR LF reaches the clipboard as a single line
    // feed.
    QCOMPARE(Sel(*view), std::make_pair(std::size_t(0), std::size_t(6)));
    QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("aあ\nb"));
  }

  void findsTheShownText_data() {
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("foundStart");
    QTest::addColumn<int>("foundEnd");

    // Bytes: a(0) b(1) あ(2) A(4) B(5) あ(6) a(8) b(9).
    QTest::newRow("down, any case") << QStringLiteral("Bあ") << false << true << 0 << 1 << 4;
    // The lower-case b at byte 1 is passed over and the capital at 5 matches. The match is 1 + 2 =
    // 3 bytes long and ends at 8.
    QTest::newRow("down, matching case") << QStringLiteral("Bあ") << true << true << 0 << 5 << 8;
    // Searches backwards from the end of the text, byte 10, and finds the last "ab", bytes 8 to
    // 10, since case is ignored.
    QTest::newRow("up") << QStringLiteral("aB") << false << false << 10 << 8 << 10;
    QTest::newRow("not found keeps the selection")
        << QStringLiteral("zz") << false << true << 4 << 4 << 4;
  }
  void findsTheShownText() {
    QFETCH(QString, needle);
    QFETCH(bool, matchCase);
    QFETCH(bool, down);
    QFETCH(int, caret);
    QFETCH(int, foundStart);
    QFETCH(int, foundEnd);
    auto view = MakeView();
    view->SetText(
        "ab\x82\xa0"
        "AB\x82\xa0"
        "ab");
    view->SetSel(caret, caret);
    // OnFind returns while its dialog stays open as a child of the view, so the test can find it
    // and work its controls by their object names.
    view->OnFind();
    auto* dialog = view->findChild<grinmark::CFindDialog*>();
    QVERIFY(dialog != nullptr);
    dialog->findChild<QLineEdit*>("findText")->setText(needle);
    dialog->findChild<QAbstractButton*>("matchCase")->setChecked(matchCase);
    dialog->findChild<QAbstractButton*>(down ? "down" : "up")->setChecked(true);
    dialog->findChild<QPushButton*>("findNext")->click();
    QCOMPARE(Sel(*view), std::make_pair(std::size_t(foundStart), std::size_t(foundEnd)));
  }

  // --- Look and settings.

  void writesItsSettingsAtDestruction_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("backColor");
    QTest::addColumn<int>("textColor");
    QTest::addColumn<int>("autoResize");

    QTest::newRow("defaults") << false << "FixedSys" << 140 << 0xB4B4B4 << 0 << 1;
    QTest::newRow("stored values, auto-resize 2 written as 1")
        << true << "Some Missing Face" << 105 << 0x123456 << 0x0000FF << 1;
  }
  void writesItsSettingsAtDestruction() {
    QFETCH(bool, stored);
    QFETCH(QString, font);
    QFETCH(int, fontSize);
    QFETCH(int, backColor);
    QFETCH(int, textColor);
    QFETCH(int, autoResize);
    // The default row leaves the store empty, so the view falls back on its own values. The other
    // row stores 2 for auto-resize, which is read as on and comes back as 1.
    if (stored) {
      m_pStore->m_values[{keys::kSettings, keys::kFont}] = font.toStdString();
      m_pStore->m_values[{keys::kSettings, keys::kFontSize}] = fontSize;
      m_pStore->m_values[{keys::kSettings, keys::kBackColor}] = backColor;
      m_pStore->m_values[{keys::kSettings, keys::kTextColor}] = textColor;
      m_pStore->m_values[{keys::kSettings, keys::kAutoResize}] = 2;
    }
    auto view = MakeView();
    QCOMPARE(view->Look().TextColor(),
             QColor(textColor & 0xFF, (textColor >> 8) & 0xFF, textColor >> 16));
    QCOMPARE(view->palette().color(QPalette::Base),
             QColor(backColor & 0xFF, (backColor >> 8) & 0xFF, backColor >> 16));
    // The stored face is missing here; Japanese still shows.
    QVERIFY(QFontMetrics(view->font()).inFontUcs4(U'あ'));
    // The font in use is a substitute, yet the name written at the end must be the stored one, so
    // a missing face does not overwrite the user's choice.
    QVERIFY(QFontInfo(view->font()).family() != font);
    // Destroying the view makes it write its settings; the checks below need that to have
    // happened.
    view.reset();

    using Written = std::vector<std::string>;
    // Compares the whole list, so the order of writing and a setting written twice or left out
    // would show here too.
    QCOMPARE(m_pStore->m_written,
             (Written{keys::kTextColor, keys::kBackColor, keys::kFont, keys::kFontSize,
                      keys::kAutoResize, keys::kHighlightPlaces, keys::kTextLimit}));
    const auto value = [this](const char* key) {
      return m_pStore->m_values[{keys::kSettings, key}];
    };
    // The get also checks the type held: the font name has to be stored as a string and the others
    // as integers.
    QCOMPARE(std::get<std::string>(value(keys::kFont)), font.toStdString());
    QCOMPARE(std::get<int>(value(keys::kFontSize)), fontSize);
    QCOMPARE(std::get<int>(value(keys::kBackColor)), backColor);
    QCOMPARE(std::get<int>(value(keys::kTextColor)), textColor);
    QCOMPARE(std::get<int>(value(keys::kAutoResize)), autoResize);
  }

  // The text limit is read and written with the other settings, and kept
  // within kTextLimit to kMaxTextLimit.
  void textLimitIsStoredWithinItsRange_data() {
    // Since -1 means that nothing is stored, the "negative" row uses -7.
    QTest::addColumn<int>("stored");  // -1: none
    QTest::addColumn<int>("limit");
    QTest::newRow("none") << -1 << 1048575;
    QTest::newRow("raised") << 4194303 << 4194303;
    QTest::newRow("below the default") << 5 << 1048575;
    QTest::newRow("negative") << -7 << 1048575;
    QTest::newRow("past the most") << 2000000000 << 67108863;
  }
  void textLimitIsStoredWithinItsRange() {
    QFETCH(int, stored);
    QFETCH(int, limit);
    if (stored != -1) m_pStore->m_values[{keys::kSettings, keys::kTextLimit}] = stored;
    auto view = MakeView();
    QCOMPARE(view->GetLimitText(), static_cast<std::size_t>(limit));
    // The low 32 bits of this number are all zero, so a limit cut down to an int before the
    // comparison would come out as 0 and not as the maximum.
    view->SetLimitText(std::size_t{3} << 40);
    QCOMPARE(view->GetLimitText(), kMaxTextLimit);
    // A value within the range, set last, is the one that must be written when the view goes.
    view->SetLimitText(2097151);
    view.reset();
    QCOMPARE(std::get<int>(m_pStore->m_values[{keys::kSettings, keys::kTextLimit}]), 2097151);
  }

  // Applies the choices directly, without the dialogs. 10.5 points is written as 105, and
  // QColor(1, 2, 3) as 1 + (2 << 8) + (3 << 16) = 0x030201. Auto-resize is on by default, so one
  // OnAutoResize call turns it off and 0 is written.
  void writesTheChosenFontAndColours() {
    auto view = MakeView();
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSizeF(10.5);
    view->ApplyFont(chosen);
    view->SetBackColor(QColor(1, 2, 3));
    view->SetTextColor(QColor(250, 251, 252));
    view->OnAutoResize();
    QCOMPARE(view->font().pointSizeF(), 10.5);
    view.reset();
    const auto value = [this](const char* key) {
      return m_pStore->m_values[{keys::kSettings, key}];
    };
    QCOMPARE(std::get<std::string>(value(keys::kFont)), std::string("DejaVu Sans"));
    QCOMPARE(std::get<int>(value(keys::kFontSize)), 105);
    QCOMPARE(std::get<int>(value(keys::kBackColor)), 0x030201);
    QCOMPARE(std::get<int>(value(keys::kTextColor)), 0xFCFBFA);
    QCOMPARE(std::get<int>(value(keys::kAutoResize)), 0);
  }

  // The drawn size is held between two limits, given in tenths of a point and divided by 10 for
  // the font. The stored number is kept apart from it, so a view that cannot draw a size still
  // writes back the value it read.
  void sizeThatCannotBeDrawnIsClampedAndKept_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<double>("drawn");
    QTest::newRow("largest int") << 2147483647 << CViewLook::kMaxDrawnSize / 10.0;
    QTest::newRow("negative") << -5 << CViewLook::kMinDrawnSize / 10.0;
    QTest::newRow("zero") << 0 << CViewLook::kMinDrawnSize / 10.0;
    QTest::newRow("ordinary") << 105 << 10.5;
  }
  void sizeThatCannotBeDrawnIsClampedAndKept() {
    QFETCH(int, stored);
    QFETCH(double, drawn);
    m_pStore->m_values[{keys::kSettings, keys::kFontSize}] = stored;
    auto view = MakeView();
    QCOMPARE(view->font().pointSizeF(), drawn);
    QCOMPARE(view->Look().FontSize(), stored);
    // The glyph of a Japanese character has an outline at that size.
    const QFont font = view->font();
    QPainterPath path;
    path.addText(0, 0, font, QStringLiteral("あ"));
    QVERIFY(!path.isEmpty());
    // The outline must also have a sensible height, not merely exist: for 10.5 points it has to
    // exceed 2.625.
    QVERIFY(path.boundingRect().height() > drawn / 4);
    view.reset();
    QCOMPARE(std::get<int>(m_pStore->m_values[{keys::kSettings, keys::kFontSize}]), stored);
  }

  // A colour beyond 24 bits draws by its red, green and blue bytes; the
  // stored value stays.
  void colourBeyondTwentyFourBitsIsDrawnAndKept() {
    // As an int, -1 has all bits set, so its three lower bytes give 255 each, which is white. In
    // 0x7F102030 the top byte is left out of the drawing, and red is 0x30, green 0x20 and blue
    // 0x10.
    m_pStore->m_values[{keys::kSettings, keys::kBackColor}] = -1;
    m_pStore->m_values[{keys::kSettings, keys::kTextColor}] = 0x7F102030;
    auto view = MakeView();
    QCOMPARE(view->palette().color(QPalette::Base), QColor(255, 255, 255));
    QCOMPARE(view->palette().color(QPalette::Text), QColor(0x30, 0x20, 0x10));
    view.reset();
    QCOMPARE(std::get<int>(m_pStore->m_values[{keys::kSettings, keys::kBackColor}]), -1);
    QCOMPARE(std::get<int>(m_pStore->m_values[{keys::kSettings, keys::kTextColor}]), 0x7F102030);
  }

  void fontDialogOpensOnTheFontShown() {
    auto view = MakeView();
    QString family;
    QStringList samples;
    QString colorTitle;
    // Cancels the colour dialog that opens next, keeping its title.
    const auto cancelColorDialog = [&] {
      // A modal dialog blocks the call that opens it, so this is queued beforehand and runs in the
      // dialog's own event loop. The captured references stay valid because the test function is
      // still waiting in that call.
      QTimer::singleShot(0, this, [&] {
        auto* colors = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        QVERIFY(colors != nullptr);
        colorTitle = colors->windowTitle();
        colors->reject();
      });
    };
    // The font dialog is accepted as it opened; the text-colour dialog follows.
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      family = dialog->currentFont().family();
      for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>()) samples << edit->text();
      // Queued before the font dialog is accepted, because OnFont opens the colour dialog without
      // returning to the test in between.
      cancelColorDialog();
      dialog->accept();
    });
    view->OnFont();
    // The dialog must start from the family really in use, not from the stored name, which is
    // missing here.
    QCOMPARE(family, QFontInfo(view->font()).family());
    QVERIFY(family != QStringLiteral("FixedSys"));
    QVERIFY2(samples.contains(QStringLiteral("あア亜ｱ Aa")), qPrintable(samples.join('|')));
    QCOMPARE(colorTitle, QStringLiteral("文字色"));

    // The timer fires once, so it is set again for the second colour dialog.
    cancelColorDialog();
    view->OnBackColor();
    QCOMPARE(colorTitle, QStringLiteral("背景色"));
  }

  // --- Smiled places.

  // Where a style sheet paints the view in colours of its own, the marks'
  // tint follows the colours shown when the stored colours' tint would not do.
  void markColourFollowsTheColoursShown_data() {
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("stored");  // the tint of the stored colours still does
    QTest::newRow("no style sheet") << QString() << true;
    QTest::newRow("dark") << "QPlainTextEdit { background-color: #202020; color: #e0e0e0; }"
                          << false;
    // The placeholder is filled with the stored tint, so marks in that tint would vanish into the
    // background and another colour has to be picked.
    QTest::newRow("the stored tint as background")
        << "QPlainTextEdit { background-color: %1; color: #000000; }" << false;
    QTest::newRow("white, black text")
        << "QPlainTextEdit { background-color: #ffffff; color: #000000; }" << true;
  }
  void markColourFollowsTheColoursShown() {
    QFETCH(QString, sheet);
    QFETCH(bool, stored);
    auto view = MakeView();  // grey 180 on black, as stored by default
    const QColor storedTint =
        CViewLook::HighlightColor(view->Look().BackColor(), view->Look().TextColor());
    view->setStyleSheet(sheet.arg(storedTint.name()));
    // Applies the style sheet to the view's palette although the view has not been shown; the
    // palette is read right after.
    view->ensurePolished();
    const QColor back = view->palette().color(QPalette::Base);
    const QColor text = view->palette().color(QPalette::Text);
    // The sheet changes the colours shown but not the stored ones, so the two agree just in the
    // row without a sheet.
    QCOMPARE(back == view->Look().BackColor(), sheet.isEmpty());
    const QColor mark = view->MarkColor();
    QCOMPARE(mark == storedTint, stored);
    QVERIFY(!CViewLook::IsTooClose(mark, back));
    // The text on a mark must be readable, but no more is asked than the sheet itself offers:
    // where its own text and background contrast less than kReadableContrast, that lower contrast
    // is enough.
    QVERIFY2(CViewLook::Contrast(mark, text) >=
                 std::min(CViewLook::kReadableContrast, CViewLook::Contrast(back, text)),
             qPrintable(mark.name()));
    // The marks are drawn in it.
    view->SetText("abc");
    view->MarkPlaces({{0, 2}});
    QCOMPARE(view->extraSelections().size(), 1);
    QCOMPARE(view->extraSelections().front().format.background().color(), mark);
  }

  void highlightsTheSmiledPlaces() {
    auto view = MakeView();
    // Returns the marked ranges in shown positions. A mark in the wrong colour gives the single
    // range (-1, -1), so checks on the ranges and checks on their number both fail.
    const auto marks = [&view] {
      QList<std::pair<int, int>> ranges;
      for (const QTextEdit::ExtraSelection& mark : view->extraSelections()) {
        if (mark.format.background().color() !=
            CViewLook::HighlightColor(view->Look().BackColor(), view->Look().TextColor())) {
          return QList<std::pair<int, int>>{{-1, -1}};
        }
        ranges.append({mark.cursor.selectionStart(), mark.cursor.selectionEnd()});
      }
      return ranges;
    };
    QVERIFY(view->IsHighlightPlaces());  // on by default
    view->SetText(
        "a\x82\xa0\x82\xa2"
        "b\r\nc");                                        // aあいb CR LF c
    // Each place is a byte offset and a length. {1, 2} is one double-byte character, positions 1
    // to 2. {5, 3} covers the b and the CR LF, positions 3 to 5. {8, 1} is the c, positions 5 to
    // 6. The place at 40 gives no mark.
    view->MarkPlaces({{1, 2}, {5, 3}, {8, 1}, {40, 2}});  // the last lies beyond the text
    QCOMPARE(marks(), (QList<std::pair<int, int>>{{1, 2}, {3, 5}, {5, 6}}));
    view->SetBackColor(QColor(Qt::black));  // the colour follows the background
    QCOMPARE(marks().size(), 3);

    QSignalSpy toggled(view.get(), &CGrinmarkView::highlightPlacesChanged);
    // Switching the marks off clears them from the display but keeps the places, so switching on
    // again brings all three back without another MarkPlaces. Each switch sends the signal once.
    view->OnHighlightPlaces();
    QVERIFY(view->extraSelections().isEmpty());
    view->OnHighlightPlaces();
    QCOMPARE(marks().size(), 3);
    QCOMPARE(toggled.size(), 2);
    view->MarkPlaces({});
    QVERIFY(view->extraSelections().isEmpty());

    // The switch is stored.
    view->OnHighlightPlaces();
    view.reset();
    QCOMPARE(std::get<int>(m_pStore->m_values[{keys::kSettings, keys::kHighlightPlaces}]), 0);
    m_pStore->m_values[{keys::kSettings, keys::kHighlightPlaces}] = 0;
    QVERIFY(!MakeView()->IsHighlightPlaces());
  }

  // The visible range runs from the first line shown to the last, and moves
  // as the view scrolls.
  void visibleRangeFollowsTheLinesInView() {
    QMainWindow frame;
    CGrinmarkView* view = ShowViewInFrame(*m_pStore, frame, QSize(400, 300));
    QVERIFY(view != nullptr);
    std::string text;
    for (int line = 0; line < 2000; ++line) text += "line XYZ\r\n";  // 10 bytes a line
    view->SetText(text);
    const auto range = [view] {
      std::pair<std::size_t, std::size_t> visible;
      view->GetVisibleRange(visible.first, visible.second);
      return visible;
    };
    const int lineHeight = QFontMetrics(view->font()).height();
    const std::size_t linesInView =
        static_cast<std::size_t>(view->viewport()->height() / lineHeight);
    QCOMPARE(range().first, std::size_t{0});
    // At least the lines that fit whole must be counted. The upper bound allows two lines more,
    // for lines that are partly in view.
    QVERIFY(range().second >= 10 * linesInView);
    QVERIFY(range().second <= 10 * (linesInView + 2));
    // The scroll bar of a QPlainTextEdit counts in lines, so the first line shown is about number
    // 1000, near byte 10000. The exact line is then taken from the text at the top of the
    // viewport.
    view->verticalScrollBar()->setValue(1000);
    const std::size_t firstShown =
        10 * static_cast<std::size_t>(view->cursorForPosition(QPoint(1, 1)).blockNumber());
    QVERIFY(firstShown > 9000);
    QCOMPARE(range().first, firstShown);
    QVERIFY(range().second - range().first <= 10 * (linesInView + 2));
  }

  // --- Printing.

  void previewRemembersOneOrTwoPages() {
    auto view = MakeView();
    view->SetText("abc");
    view->Printing().SetPreviewPages(2);
    // Starts as a mode that matches neither one nor two pages, so the comparison fails if the
    // dialog never opened.
    QPrintPreviewWidget::ViewMode opened = QPrintPreviewWidget::AllPagesView;
    QTimer::singleShot(0, this, [&] {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      QVERIFY(preview != nullptr);
      auto* pages = preview->findChild<QPrintPreviewWidget*>();
      opened = pages->viewMode();
      pages->setViewMode(QPrintPreviewWidget::SinglePageView);
      // The dialog is rejected and the page count is remembered all the same, since it is a way of
      // viewing and not an answer to the dialog.
      preview->reject();
    });
    view->OnFilePrintPreview();
    QCOMPARE(opened, QPrintPreviewWidget::FacingPagesView);
    QCOMPARE(view->Printing().PreviewPages(), 1);
  }

  // The preview opens with its pages as wide as the window, and the window
  // takes most of the screen's height.
  void previewOpensLargeAtFitWidth() {
    auto view = MakeView();
    view->SetText("abc");
    // Starts as a mode other than the expected one, so the value must have come from the dialog.
    QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
    bool fitWidthTicked = false;  // the dialog's own button
    QSize size;
    QTimer::singleShot(0, this, [&] {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      QVERIFY(preview != nullptr);
      zoom = preview->findChild<QPrintPreviewWidget*>()->zoomMode();
      for (const QAction* action : preview->findChildren<QAction*>()) {
        // Found by Qt's own translated caption, so the search works in whatever language the
        // dialog uses. The button has to be ticked as well as the zoom set, or the two would
        // disagree on screen.
        if (action->text() == QPrintPreviewDialog::tr("Fit width"))
          fitWidthTicked = action->isChecked();
      }
      size = preview->size();
      preview->reject();
    });
    view->OnFilePrintPreview();
    QCOMPARE(zoom, QPrintPreviewWidget::FitToWidth);
    QVERIFY(fitWidthTicked);
    const QRect available = view->screen()->availableGeometry();
    QVERIFY2(size.height() >= available.height() * 8 / 10,
             qPrintable(QString::number(size.height())));
    // On a screen narrower than 800, the full available width is enough.
    QVERIFY(size.width() >= std::min(available.width(), 800));
  }

  // Colour emoji cannot go into a PDF: the printout takes them from a font
  // that draws them in outline, where one is installed.
  void printsEmojiInOutline() {
    if (!QFontDatabase::families().contains(QStringLiteral("Symbola"))) {
      QSKIP("no monochrome emoji font (fonts-symbola) installed");
    }
    auto view = MakeView();
    // Maps the two-byte code F0 40 in the text to the emoji shown in its place.
    const std::map<std::uint16_t, char32_t> standIns{{0xF040, U'\U0001F600'}};
    view->SetStandIns(&standIns);
    view->SetText("a\xF0\x40\x82\xA0");  // a, the emoji, あ
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("emoji.pdf")));
    view->SetPrinter([&printer]() -> QPrinter& { return printer; });
    QVERIFY(view->Printing().PrintNow());
    QFile pdf(printer.outputFileName());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The file is searched for font names: the outline font must be there and the colour one must
    // not.
    QVERIFY2(bytes.contains("Symbola"), "the emoji's font is in the file");
    QVERIFY(!bytes.contains("ColorEmoji"));
    // The printer is declared after the view and so is destroyed first; the view's way to reach it
    // is taken away before that.
    view->SetPrinter(nullptr);
  }

  void printingFailureIsShown() {
    // The failure depends on there being no printer, so on a machine with one the test is skipped
    // and nothing is sent to it.
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) QSKIP("a printer is installed");
    auto view = MakeView();
    CFakeMessageBox messages;
    view->SetMessageBox(&messages);
    view->SetText("abc");
    // The print dialog is taken as it stands, on the default printer.
    QTimer::singleShot(0, this, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        dialog->accept();
      }
    });
    view->OnFilePrint();
    // With no printer to name, the message uses the words for the default printer, and it is shown
    // once.
    QCOMPARE(messages.m_messages,
             std::vector<std::string>{"「既定のプリンタ」で印刷できませんでした。"});
    QVERIFY(!view->Printing().SelectPrinter(QStringLiteral("grinmark-no-such-printer")));
    QCOMPARE(CViewPrinting::PrintFailedMessage(QStringLiteral("lp2")),
             std::string("「lp2」で印刷できませんでした。"));
  }

  // --- The document.

  void initialUpdate_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("with a file") << "/tmp/grinmark-view-start.txt";
    QTest::newRow("without a file") << "";
  }
  void initialUpdate() {
    QFETCH(QString, path);
    CRecordingDoc doc(*m_pHost);
    doc.SetPathName(path.toStdString(), false);
    auto view = MakeView();
    view->SetDocument(&doc);
    QVERIFY(!view->acceptDrops());

    view->OnInitialUpdate();
    // The document has recorded a single open after both calls, so a repeated update does not read
    // the file again.
    view->OnInitialUpdate();  // later ones only renew the drop acceptance

    QVERIFY(doc.IsViewReady());
    const std::vector<std::string> opened =
        path.isEmpty() ? std::vector<std::string>{} : std::vector{path.toStdString()};
    QCOMPARE(doc.m_opened, opened);
    QVERIFY(view->isReadOnly());
    QVERIFY(view->acceptDrops());
  }

  // Before the first initial update the text is kept, not shown; it is shown
  // at that update (where its open does not replace it) or once it is needed.
  void textBeforeTheInitialUpdate_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("shown");
    QTest::newRow("update, the file read again") << "update" << QStringLiteral("XY");
    QTest::newRow("update, the file gone") << "update fails" << QStringLiteral("aあ");
    QTest::newRow("shown") << "show" << QStringLiteral("aあ");
    QTest::newRow("selected") << "select" << QStringLiteral("aあ");
  }
  void textBeforeTheInitialUpdate() {
    QFETCH(QString, step);
    QFETCH(QString, shown);
    CRecordingDoc doc(*m_pHost);
    doc.SetPathName("/tmp/grinmark-view-start.txt", false);
    auto view = MakeView();
    view->SetDocument(&doc);
    doc.m_bOpenSucceeds = step != "update fails";
    // Plays the part of a file read that puts new text into the view during the open. It is left
    // out in the failing row, where the text set earlier has to survive.
    if (doc.m_bOpenSucceeds) doc.m_onOpen = [&view] { view->SetText("XY"); };
    view->SetText("a\x82\xa0");
    QCOMPARE(view->toPlainText(), QString());
    // The bytes can be read at once although nothing is shown yet, and asking for them or for the
    // selection must not bring the text into view.
    QCOMPARE(view->GetText(), std::string("a\x82\xa0"));
    QCOMPARE(Sel(*view), std::make_pair(std::size_t(0), std::size_t(0)));

    if (step.startsWith("update")) view->OnInitialUpdate();
    if (step == "show") view->show();
    // A selection needs positions in the shown text, so SetSel first shows what was kept and then
    // selects bytes 1 to 3, the double-byte character.
    if (step == "select") view->SetSel(1, 3);

    QCOMPARE(view->toPlainText(), shown);
    if (step == "select") QCOMPARE(view->textCursor().selectedText(), QStringLiteral("あ"));
  }

  void droppedFiles_data() {
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<bool>("openSucceeds");
    QTest::addColumn<QString>("pathName");

    const QString a = QStringLiteral("/tmp/grinmark drop/a.txt");
    QTest::newRow("one file") << QStringList{a} << true << a;
    QTest::newRow("three files, blanks in a path")
        << QStringList{a, QStringLiteral("/tmp/with blank/b c.txt"), QStringLiteral("/tmp/c.txt")}
        << true << a;
    // The first file fails, but the second is still handed to a new process. The document stays
    // without a path and nothing joins the recent files.
    QTest::newRow("the first fails to open")
        << QStringList{QStringLiteral("/tmp/missing.txt"), QStringLiteral("/tmp/b.txt")} << false
        << QString();
  }
  void droppedFiles() {
    QFETCH(QStringList, paths);
    QFETCH(bool, openSucceeds);
    QFETCH(QString, pathName);
    CRecordingDoc doc(*m_pHost);
    doc.m_bOpenSucceeds = openSucceeds;
    auto view = MakeView();
    view->SetDocument(&doc);
    Started started;
    // Records the call and reports success, so no process is started by the test.
    view->SetProcessStarter([&started](const QString& program, const QStringList& args) {
      started.emplace_back(program, args);
      return true;
    });
    // The document has no path at this point, so this update opens nothing and the record holds
    // just the dropped file.
    view->OnInitialUpdate();

    view->OpenDroppedFiles(paths);

    QCOMPARE(doc.m_opened, std::vector{paths.front().toStdString()});
    QCOMPARE(doc.GetPathName(), pathName.toStdString());
    const std::vector<std::string> recent =
        openSucceeds ? std::vector{paths.front().toStdString()} : std::vector<std::string>{};
    QCOMPARE(m_pHost->m_recent, recent);
    Started expected;
    // The first path is opened in this view, and each later one goes to a new run of the same
    // program. A path is passed as one list item, so its blanks need no quoting.
    for (qsizetype i = 1; i < paths.size(); ++i) {
      expected.emplace_back(QCoreApplication::applicationFilePath(), QStringList{paths[i]});
    }
    QCOMPARE(started, expected);
  }

  void help_data() {
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("help found") << true << QStringList{};
    QTest::newRow("help missing") << false << QStringList{QString::fromUtf8(texts::kHelpFailed)};
  }
  void help() {
    QFETCH(bool, opens);
    QFETCH(QStringList, messages);
    auto view = MakeView();
    view->SetMessageBox(&m_pHost->m_messageBox);
    QWidget* parent = nullptr;
    // Takes the place of the real help and reports the row's result; a false result must bring up
    // the failure message. The widget passed along must be the view itself.
    view->SetHelpOpener([&](QWidget* asked) {
      parent = asked;
      return opens;
    });
    view->OnHelp();
    QCOMPARE(parent, view.get());
    QStringList shown;
    for (const std::string& text : m_pHost->m_messageBox.m_messages) {
      shown.append(QString::fromStdString(text));
    }
    QCOMPARE(shown, messages);
  }
};

}  // namespace grinmark::testing

// Creates the QApplication that the widgets need and then runs the slots. The generated moc file
// is included after it because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(grinmark::testing::TestGrinmarkView)
#include "grinmark_view_test.moc"
