/*
 * Both drawing calls, paint and pixmap, end in scaledPixmap, which has ReadFor add the best
 * fitting file to one shared icon and lets that icon make the pixmap. The choice of picture
 * depends on areas alone, so it needs no file to be read.
 */
#include "shell/bundled_icon_engine.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <utility>

namespace grinmark {

// The QIcon takes ownership of the engine.
QIcon CBundledIconEngine::Icon(std::vector<SPicture> pictures) {
  return QIcon(new CBundledIconEngine(std::move(pictures)));
}

CBundledIconEngine::CBundledIconEngine(std::vector<SPicture> pictures)
    : m_pictures(std::move(pictures)), m_bRead(m_pictures.size(), false) {}

// Needs at least one picture; the callers return early when there is none.
const CBundledIconEngine::SPicture& CBundledIconEngine::BestFor(const QSize& size) const {
  const qint64 wanted = qint64(size.width()) * size.height();
  const auto area = [](const SPicture& picture) { return qint64(picture.size) * picture.size; };
  const SPicture* best = &m_pictures.front();
  for (const SPicture& picture : m_pictures) {
    const bool bothCover = std::min(area(picture), area(*best)) >= wanted;
    // With pictures of 16, 32 and 48 and a wanted 24 x 24 (576), 32 replaces 16 as the larger,
    // then 48 loses because both cover and 32 is smaller.
    if (bothCover ? area(picture) < area(*best) : area(picture) > area(*best)) best = &picture;
  }
  return *best;
}

const QIcon& CBundledIconEngine::ReadFor(const QSize& size) {
  // BestFor returns a reference into m_pictures, so the pointer difference is the index.
  const std::size_t index = &BestFor(size) - m_pictures.data();
  if (!m_bRead[index]) {
    const SPicture& picture = m_pictures[index];
    m_read.addFile(picture.path, QSize(picture.size, picture.size));
    m_bRead[index] = true;
  }
  return m_read;
}

void CBundledIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                               QIcon::State state) {
  const QPaintDevice* device = painter->device();
  const qreal ratio = device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
  // rect is in logical units: a side of 16 at ratio 2 asks for 32 pixels.
  painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
}

QSize CBundledIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
  if (m_pictures.empty()) return QSize();
  const int side = BestFor(size).size;
  // A picture is not enlarged: 32 asked for at 48 x 48 stays 32, while at 48 x 20 it shrinks to
  // 20.
  if (side <= size.width() && side <= size.height()) return QSize(side, side);
  const int fitted = std::min(size.width(), size.height());
  return QSize(fitted, fitted);
}

QPixmap CBundledIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return scaledPixmap(size, mode, state, 1.0);
}

QPixmap CBundledIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                         qreal) {
  if (m_pictures.empty()) return QPixmap();
  // At a ratio of 1 the icon hands its engine's pixmap on as it is.
  return ReadFor(size).pixmap(size, 1.0, mode, state);
}

QList<QSize> CBundledIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
  QList<QSize> sizes;
  if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
  for (const SPicture& picture : m_pictures) sizes.append(QSize(picture.size, picture.size));
  return sizes;
}

QString CBundledIconEngine::key() const { return QStringLiteral("CBundledIconEngine"); }

// The copy takes m_bRead and m_read together, so its flags still match its icon.
QIconEngine* CBundledIconEngine::clone() const { return new CBundledIconEngine(*this); }

bool CBundledIconEngine::isNull() { return m_pictures.empty(); }

}  // namespace grinmark
