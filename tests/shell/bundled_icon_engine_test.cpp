// The bundled icon reads its pictures only as they are drawn, yet draws as an
// icon made of the same files at once does: the same picture picked, scaled
// and greyed for every size, mode, state and pixel ratio.
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QtTest>
#include <vector>

#include "shell/bundled_icon_engine.h"

namespace grinmark::testing {

namespace {

constexpr int kSizes[] = {16, 24, 32, 48};

// The paths are Qt resource paths, so each entry of kSizes needs its open-<size>.png among the
// program's resources.
std::vector<CBundledIconEngine::SPicture> Pictures() {
  std::vector<CBundledIconEngine::SPicture> pictures;
  for (const int size : kSizes) {
    pictures.push_back({QStringLiteral(":/icons/open-%1.png").arg(size), size});
  }
  return pictures;
}

// The reference: Qt's own engine over the same files and sizes, so a difference comes from
// CBundledIconEngine.
QIcon ReadAtOnce() {
  QIcon icon;
  for (const CBundledIconEngine::SPicture& picture : Pictures()) {
    icon.addFile(picture.path, QSize(picture.size, picture.size));
  }
  return icon;
}

QImage Painted(const QIcon& icon, const QRect& rect, QIcon::Mode mode, qreal ratio) {
  // The canvas is 64 by 64 in logical units; at ratio 1.5 it holds 96 by 96 pixels, while rect
  // stays logical. The fill is needed because a new QImage starts with undefined pixels.
  QImage image(QSize(64, 64) * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  icon.paint(&painter, rect, Qt::AlignCenter, mode);
  return image;
}

}  // namespace

class TestBundledIconEngine : public QObject {
  Q_OBJECT

 private slots:
  void drawsAsTheIconOfItsFiles_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("ratio");
    // Sides below (8), between (20, 30, 40) and above (64) the picture sizes force a choice of
    // picture; side 16 at ratio 1.5 asks for 24 pixels.
    for (const int side : {8, 16, 20, 24, 30, 32, 40, 48, 64}) {
      for (const qreal ratio : {1.0, 1.5, 2.0}) {
        QTest::addRow("%d px at %.1f", side, ratio) << side << ratio;
      }
    }
  }
  void drawsAsTheIconOfItsFiles() {
    QFETCH(int, side);
    QFETCH(qreal, ratio);
    const QIcon lazy = CBundledIconEngine::Icon(Pictures());
    const QIcon eager = ReadAtOnce();
    const QSize size(side, side);
    for (const QIcon::Mode mode :
         {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
      for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
        const QPixmap got = lazy.pixmap(size, ratio, mode, state);
        const QPixmap want = eager.pixmap(size, ratio, mode, state);
        QCOMPARE(got.size(), want.size());
        QCOMPARE(got.devicePixelRatio(), want.devicePixelRatio());
        QCOMPARE(got.toImage(), want.toImage());
        QCOMPARE(lazy.actualSize(size, mode, state), eager.actualSize(size, mode, state));
        QCOMPARE(lazy.availableSizes(mode, state), eager.availableSizes(mode, state));
      }
      // At side 64 the offset rectangle would leave the canvas, so 56 is used: it ends at 59
      // across and 61 down.
      const QRect rect(3, 5, side < 64 ? side : 56, side < 64 ? side : 56);
      QCOMPARE(Painted(lazy, rect, mode, ratio), Painted(eager, rect, mode, ratio));
    }
  }

  void emptyIconIsNull() {
    QVERIFY(CBundledIconEngine::Icon({}).isNull());
    QVERIFY(CBundledIconEngine::Icon({}).pixmap(16).isNull());
    QVERIFY(!CBundledIconEngine::Icon(Pictures()).isNull());
  }
};

}  // namespace grinmark::testing

// The pixmaps need the GUI application object that QTEST_MAIN creates before the tests run.
QTEST_MAIN(grinmark::testing::TestBundledIconEngine)
#include "bundled_icon_engine_test.moc"
