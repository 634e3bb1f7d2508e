#include "ProductUI/Widgets/Panels/DesktopSpace.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {
namespace {

// How a screen maps device pixels to Qt's points: about its corner, by its ratio.
struct ScreenScaling {
  QPointF corner;
  double ratio = 1;

  QPointF toQt(QPointF pixel) const { return corner + (pixel - corner) / ratio; }
  QPointF toPixel(QPointF point) const { return corner + (point - corner) * ratio; }
};

ScreenScaling scalingOf(const QScreen* screen) {
  if (screen == nullptr || screen->devicePixelRatio() <= 0) return {};
  return {screen->geometry().topLeft(), screen->devicePixelRatio()};
}

// The model's scale is the primary screen's, as the display lister is given it.
ScreenScaling primaryScaling() { return scalingOf(QGuiApplication::primaryScreen()); }

// A screen's extent ends before its right and bottom edges, which are the neighbour's. Qt keeps a screen's
// size in whole points, so its scaled extent can fall short of its last device pixel by a fraction: a place
// in no screen's extent belongs to the nearest one.
template <typename Extent>
ScreenScaling nearestScaling(QPointF place, Extent extentOf) {
  const QScreen* nearest = QGuiApplication::primaryScreen();
  double shortest = std::numeric_limits<double>::infinity();
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRectF extent = extentOf(*screen);
    if (place.x() >= extent.left() && place.x() < extent.right() && place.y() >= extent.top() &&
        place.y() < extent.bottom()) {
      return scalingOf(screen);
    }
    const double dx = std::max({extent.left() - place.x(), 0.0, place.x() - extent.right()});
    const double dy = std::max({extent.top() - place.y(), 0.0, place.y() - extent.bottom()});
    if (const double distance = std::hypot(dx, dy); distance < shortest) {
      shortest = distance;
      nearest = screen;
    }
  }
  return scalingOf(nearest);
}

ScreenScaling scalingAtPixel(QPointF pixel) {
  return nearestScaling(pixel, [](const QScreen& screen) {
    const QRect points = screen.geometry();
    return QRectF(points.topLeft(), QSizeF(points.size()) * screen.devicePixelRatio());
  });
}

ScreenScaling scalingAtPoint(QPointF point) {
  return nearestScaling(point, [](const QScreen& screen) { return QRectF(screen.geometry()); });
}

QPointF desktopToPixel(QPointF point) {
  const ScreenScaling primary = primaryScaling();
  return primary.corner + point * primary.ratio;
}

QPointF pixelToDesktop(QPointF pixel) {
  const ScreenScaling primary = primaryScaling();
  return (pixel - primary.corner) / primary.ratio;
}

int whole(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

QPointF devicePixelToQt(QPointF pixel) { return scalingAtPixel(pixel).toQt(pixel); }

QPointF desktopToQt(QPointF point) { return devicePixelToQt(desktopToPixel(point)); }

QPointF qtToDesktop(QPointF point) { return pixelToDesktop(scalingAtPoint(point).toPixel(point)); }

QRect desktopToQt(const QRectF& rect) {
  const QRectF pixels(desktopToPixel(rect.topLeft()), rect.size() * primaryScaling().ratio);
  const ScreenScaling scaling = scalingAtPixel(pixels.center());
  const QPointF corner = scaling.toQt(pixels.topLeft());
  const QSizeF size = pixels.size() / scaling.ratio;
  return QRect(whole(corner.x()), whole(corner.y()), whole(size.width()), whole(size.height()));
}

QRectF qtToDesktop(const QRect& rect) {
  const ScreenScaling scaling = scalingAtPoint(QRectF(rect).center());
  const QPointF corner = pixelToDesktop(scaling.toPixel(rect.topLeft()));
  return QRectF(corner, QSizeF(rect.size()) * scaling.ratio / primaryScaling().ratio);
}

}  // namespace quorvel
