// The text view fits the main frame to the text: the widths measured, the
// frame's new rectangle, kept on the screen, and fitted again where it was
// after an un-maximise; the minimise command.
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <memory>
#include <string>
#include <vector>

#include "encoding/cp932_codec.h"
#include "shell/grinmark_view.h"
#include "shell/shell_settings_keys.h"
#include "tests/document/document_fakes.h"
#include "tests/shell/view_in_frame.h"

namespace grinmark::testing {

namespace keys = grinmark::keys;

class TestFrameFit : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<CFakeSettingsStore> m_pStore;

  std::unique_ptr<CGrinmarkView> MakeView() {
    return std::make_unique<CGrinmarkView>(*m_pStore, nullptr);
  }
  static std::string Bytes(const QByteArray& bytes) { return bytes.toStdString(); }

 private slots:
  void init() { m_pStore = std::make_unique<CFakeSettingsStore>(); }

  void fitTextWidth_data() {
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<double>("width");

    QTest::newRow("one line: its width plus 2 m") << QList<double>{30.5} << 140 << 14 + 30.5 + 14;
    QTest::newRow("widest line followed by a line end")
        << QList<double>{420.25, 10} << 140 << 14 + 420.25;
    QTest::newRow("last line widest, plus m") << QList<double>{20, 400} << 140 << 14 + 400.0 + 14;
    QTest::newRow("text ending in a line end: the empty last line counts m")
        << QList<double>{5, 0} << 4000 << 400.0 + 400;
    QTest::newRow("m is the size in whole points") << QList<double>{30} << 3649 << 364 + 30.0 + 364;
  }
  void fitTextWidth() {
    QFETCH(QList<double>, widths);
    QFETCH(int, fontSize);
    QFETCH(double, width);
    QCOMPARE(CFrameFit::FitTextWidth({widths.begin(), widths.end()}, fontSize), width);
  }

  // The lines the view shows are measured: a lone CR or LF ends a line as a
  // CR LF does, and each line-end character counts as wide as a space.
  void measuresTheLinesShown() {
    auto view = MakeView();
    const double space = QFontMetricsF(view->font()).horizontalAdvance(QLatin1Char(' '));
    const double abc = QFontMetricsF(view->font()).horizontalAdvance(QStringLiteral("abc"));
    view->SetText("abc\r\nabc\nabc\rabc");
    const std::vector<double> widths = view->Fit().ShownLineWidths();
    QCOMPARE(widths.size(), std::size_t{4});
    QCOMPARE(widths[0], abc + 2 * space);
    QCOMPARE(widths[1], abc + space);
    QCOMPARE(widths[2], abc + space);
    QCOMPARE(widths[3], abc);
  }

  // With the real font at sizes 9 to 20 points, no line of the fitted text
  // wraps in the view.
  void fittedLinesDoNotWrap_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("fontSize");
    const auto sjis = [](const char* utf8) {
      return QByteArray::fromStdString(grinmark::CCp932Codec::Instance().Utf8ToCp932(utf8).value());
    };
    const std::pair<const char*, QByteArray> samples[] = {
        {"Japanese, CR LF",
         sjis("羅生門の下で雨やみを待っていた。\r\n広い門の下には、この男の外に誰もいない。\r\n"
              "（笑）。\r\nただ、所々丹塗の剥げた、大きな円柱に、\r\n")},
        {"ASCII with tabs", QByteArray("The quick brown fox\tjumps\r\nover the lazy dog.\r\n"
                                       "WWWWWWWWWWWWWWWWWWWWWWWW\r\n\tiiiiiiiiii\tmm")},
        {"mixed, LF only", sjis("ｱｲｳｴｵ half-width カナ\n全角と ASCII 123 の混ざり\n"
                                "最後の行がいちばん長いのですよ、ほら")},
        {"lone CR", sjis("一行目です。\r二行目は、一行目より長い。\r三")},
    };
    for (const auto& [name, text] : samples) {
      for (int size : {90, 105, 120, 140, 160, 180, 200}) {
        QTest::addRow("%s, %d", name, size) << text << size;
      }
    }
  }
  void fittedLinesDoNotWrap() {
    QFETCH(QByteArray, text);
    QFETCH(int, fontSize);
    m_pStore->m_values[{keys::kSettings, keys::kFontSize}] = fontSize;
    QMainWindow frame;
    CGrinmarkView* view = ShowViewInFrame(*m_pStore, frame, QSize(300, 200));
    QVERIFY(view != nullptr);
    view->SetText(Bytes(text));
    view->FitFrameToText();
    const int width =
        view->Fit().FitViewWidth(CFrameFit::FitTextWidth(view->Fit().ShownLineWidths(), fontSize));
    QVERIFY2(width < frame.screen()->geometry().width(), "the sample must fit the screen");
    QTRY_COMPARE(view->width(), width);
    QVERIFY(!frame.isMaximized());
    QTextDocument* document = view->document();
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
      document->documentLayout()->blockBoundingRect(block);  // lays the block out
      QVERIFY2(block.layout()->lineCount() == 1, qPrintable(block.text()));
      ++lines;
    }
    QVERIFY(lines >= 3);
  }

  void fitFrame_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("fitted");
    QTest::addColumn<bool>("maximize");

    const QRect screen(0, 0, 1920, 1050);
    QTest::newRow("grows") << QRect(10, 20, 800, 600) << QSize(500, 400) << 600 << screen
                           << QRect(10, 20, 900, 500) << false;
    QTest::newRow("shrinks, odd width halved down")
        << QRect(0, 0, 800, 600) << QSize(700, 500) << 351 << screen << QRect(0, 0, 451, 275)
        << false;
    QTest::newRow("as wide as the screen, moved left onto it")
        << QRect(10, 20, 800, 600) << QSize(500, 400) << 600 << QRect(0, 0, 900, 1050)
        << QRect(0, 20, 900, 500) << false;
    QTest::newRow("wider than the screen")
        << QRect(10, 20, 800, 600) << QSize(500, 400) << 600 << QRect(0, 0, 899, 1050)
        << QRect(10, 20, 900, 500) << true;
    QTest::newRow("past the bottom: moved up") << QRect(10, 700, 800, 600) << QSize(500, 400) << 600
                                               << screen << QRect(10, 550, 900, 500) << false;
    QTest::newRow("taller than the screen: as high as it")
        << QRect(10, 300, 800, 600) << QSize(500, 300) << 1600 << screen << QRect(10, 0, 1900, 1050)
        << false;
    QTest::newRow("under a panel: moved below it")
        << QRect(100, 10, 800, 600) << QSize(500, 400) << 1400 << QRect(0, 30, 1920, 1020)
        << QRect(100, 30, 1700, 900) << false;
    QTest::newRow("left of the screen") << QRect(-50, 40, 800, 600) << QSize(500, 400) << 600
                                        << screen << QRect(0, 40, 900, 500) << false;
  }
  void fitFrame() {
    QFETCH(QRect, frame);
    QFETCH(QSize, view);
    QFETCH(int, width);
    QFETCH(QRect, available);
    QFETCH(QRect, fitted);
    QFETCH(bool, maximize);
    const CFrameFit::SFrameFit fit = CFrameFit::FitFrame(frame, view, width, available);
    QCOMPARE(fit.frame, fitted);
    QCOMPARE(fit.maximize, maximize);
  }

  void fitsTheFrameToTheText() {
    QMainWindow frame;
    auto* view = new CGrinmarkView((*m_pStore), &frame);
    frame.setCentralWidget(view);
    frame.resize(600, 500);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QSignalSpy toggled(view, &CGrinmarkView::autoResizeChanged);

    view->SetText("");
    view->FitFrameToText();
    QCOMPARE(view->size(), QSize(600, 500));  // an empty text leaves the frame alone

    view->SetText("abc");
    view->FitFrameToText();
    QCOMPARE(view->size(), QSize(350, 175));

    view->OnAutoResize();  // off: no resize
    view->SetText(std::string(60, 'x'));
    view->FitFrameToText();
    QCOMPARE(view->size(), QSize(350, 175));

    view->SetText(std::string(400, 'x') + "\r\n");  // wider than the screen
    view->OnAutoResize();
    QTRY_VERIFY(frame.isMaximized());

    view->SetText("abc");  // narrow again: off and on gives a normal window
    view->OnAutoResize();
    view->OnAutoResize();
    QTRY_VERIFY(!frame.isMaximized());
    QTRY_COMPARE(view->size(), QSize(350, 175));
    QCOMPARE(toggled.size(), 4);
    QCOMPARE(toggled.at(0).at(0).toBool(), false);
    QCOMPARE(toggled.at(3).at(0).toBool(), true);
  }

  // The fitted frame stays within the part of its screen that windows may
  // take, both when it is shown and when it is fitted before it is shown.
  void fittedFrameStaysOnTheScreen() {
    for (const bool shownFirst : {true, false}) {
      QMainWindow frame;
      auto* view = new CGrinmarkView(*m_pStore, &frame);
      frame.setCentralWidget(view);
      const QRect available = frame.screen()->availableGeometry();
      frame.resize(400, 300);
      frame.move(available.left() + 40, available.bottom() - 150);
      if (shownFirst) {
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
      }
      // Most of the screen's width, so high that it would reach past the bottom.
      const int xWidth = QFontMetrics(view->font()).horizontalAdvance(QLatin1Char('x'));
      std::string line(static_cast<std::size_t>(available.width() * 7 / 10 / xWidth), 'x');
      view->SetText(line + "\r\n" + line);
      frame.layout()->activate();  // as at start-up: the view has its size
      view->FitFrameToText();
      if (!shownFirst) {
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
      }
      QTRY_VERIFY2(available.contains(frame.frameGeometry()),
                   qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                  .arg(shownFirst ? "shown" : "not shown yet")
                                  .arg(frame.frameGeometry().x())
                                  .arg(frame.frameGeometry().y())
                                  .arg(frame.frameGeometry().width())
                                  .arg(frame.frameGeometry().height())));
      QVERIFY(!frame.isMaximized());
      QVERIFY(view->width() > 400);
    }
  }

  // A text wider than the screen maximises the frame, shown or not yet, to
  // the part of the screen that windows may take; the geometry to return to
  // stays the one it had.
  void wideTextMaximisesTheFrameAndKeepsItsNormalGeometry() {
    for (const bool shownFirst : {true, false}) {
      QMainWindow frame;
      auto* view = new CGrinmarkView(*m_pStore, &frame);
      frame.setCentralWidget(view);
      frame.resize(400, 300);
      if (shownFirst) {
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
      }
      const QRect normal = frame.geometry();
      view->SetText(std::string(400, 'x') + "\r\n");
      frame.layout()->activate();
      view->FitFrameToText();
      QVERIFY(frame.isVisible());
      QTRY_VERIFY(frame.isMaximized());
      QTRY_COMPARE(frame.frameGeometry(), frame.screen()->availableGeometry());
      QVERIFY2(frame.normalGeometry().size() == normal.size(), shownFirst ? "shown" : "not shown");
      frame.showNormal();
      QTRY_COMPARE(frame.size(), normal.size());
    }
  }

  // Un-maximised by a fit, the frame is fitted once it is a normal window
  // again, and keeps the place it had before it was maximised.
  void unmaximisedFrameIsFittedWhereItWas() {
    QMainWindow frame;
    auto* view = new CGrinmarkView(*m_pStore, &frame);
    frame.setCentralWidget(view);
    frame.resize(500, 400);
    frame.move(60, 50);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QPoint normalAt = frame.frameGeometry().topLeft();
    frame.showMaximized();
    QTRY_VERIFY(frame.isMaximized());
    view->SetText("abc");
    view->FitFrameToText();
    QTRY_COMPARE(view->size(), QSize(350, 175));
    QVERIFY(!frame.isMaximized());
    QCOMPARE(frame.frameGeometry().topLeft(), normalAt);
  }

  void minimisesTheFrame() {
    QMainWindow frame;
    auto* view = new CGrinmarkView(*m_pStore, &frame);
    frame.setCentralWidget(view);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    view->OnMinimize();
    QTRY_VERIFY(frame.isMinimized());
  }
};

}  // namespace grinmark::testing

QTEST_MAIN(grinmark::testing::TestFrameFit)
#include "frame_fit_test.moc"
