// An icon of bundled square pictures of known sizes that reads a picture only
// when a pixmap it best fits is first asked for: the icons made at start-up
// cost nothing until they are drawn, and then only the sizes drawn. It picks,
// scales and greys its pictures as an icon made of the same files does.
#pragma once

#include <QIcon>
#include <QIconEngine>
#include <QList>
#include <QString>
#include <vector>

namespace grinmark {

class CBundledIconEngine final : public QIconEngine {
 public:
  struct SPicture {
    QString path;  // a square picture, as QIcon::addFile takes it
    int size;      // its width and height in pixels
  };

  // An icon drawn by an engine over pictures.
  static QIcon Icon(std::vector<SPicture> pictures);
  explicit CBundledIconEngine(std::vector<SPicture> pictures);

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override;
  // The sizes of the pictures, for the normal mode and the off state only (the
  // other modes and states are made from those).
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
  QString key() const override;
  QIconEngine* clone() const override;
  bool isNull() override;

 private:
  // The picture that fits size best: the smallest that covers it, else the largest.
  const SPicture& BestFor(const QSize& size) const;
  // The icon of the pictures read so far, the one that fits size best among them.
  const QIcon& ReadFor(const QSize& size);

  std::vector<SPicture> m_pictures;
  std::vector<bool> m_bRead;  // by picture: in m_read
  QIcon m_read;
};

}  // namespace grinmark
