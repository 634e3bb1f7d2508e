// The picture marker's three bands over the most areas a hit carries (64 found words), at one
// progress of the swipe, against filling the same 64 slanted quadrilaterals plainly: the bands join,
// stroke and cut the swipes, which the plain fill does not. One frame of a 60 Hz swipe has 16 ms.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include "ProductUI/Widgets/Look/Marker.h"
#include "ProductUI/Widgets/Look/MarkerPictureSwipes.h"

namespace quorvel {
namespace {

constexpr double progress = 0.6;

// Eight lines of eight words, the words of a line close enough that their swipes overlap.
QList<QRectF> foundWords() {
  QList<QRectF> areas;
  for (int line = 0; line < 8; ++line) {
    double x = 40 + line * 7;
    for (int word = 0; word < 8; ++word) {
      const double width = 60 + (word * 37 + line * 11) % 90;
      areas.append(Marker::area(QRectF(x, 60 + line * 110, width, 22), 22));
      x += width + 6;
    }
  }
  return areas;
}

QImage picture() {
  QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(0xF0, 0xF0, 0xF0));
  return image;
}

void bands(benchmark::State& state) {
  const QList<QRectF> areas = foundWords();
  QImage image = picture();
  for (auto _ : state) {
    QPainter painter(&image);
    MarkerPictureSwipes::paint(painter, QRectF(image.rect()), areas, std::nullopt, progress, false);
    painter.end();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(bands)->Name("marker bands")->Unit(benchmark::kMillisecond);

// The same swipes as quadrilaterals, clipped to the progress by hand, filled one by one.
void plainFill(benchmark::State& state) {
  const QList<QRectF> areas = foundWords();
  QList<QPolygonF> quadrilaterals;
  for (const QRectF& r : areas) {
    const double s = Marker::endLean * r.height() * 0.5;
    const double end = r.left() - s + progress * (r.width() + 2 * s);
    quadrilaterals.append(
        QPolygonF({QPointF(r.left() + s, r.top()), QPointF(std::min(r.right() + s, end), r.top()),
                   QPointF(std::min(r.right() - s, end), r.bottom()), QPointF(r.left() - s, r.bottom())}));
  }
  QImage image = picture();
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xE4, 0x5C));
    for (const QPolygonF& quadrilateral : quadrilaterals) painter.drawPolygon(quadrilateral);
    painter.end();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(plainFill)->Name("marker bands/reference")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvel
