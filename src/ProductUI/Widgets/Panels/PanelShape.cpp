/*
 * Turns a painter path into a window region in one of two ways: from the path's own polygon, or by
 * painting it into a coverage map and gathering the full pixels row by row.
 */
#include "ProductUI/Widgets/Panels/PanelShape.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSize>

#include "ProductUI/Widgets/Panels/Compositing.h"

namespace quorvel {

QRegion panelShape(const QPainterPath& outline, QSize size) {
  if (compositorRuns()) return QRegion(outline.toFillPolygon().toPolygon());
  return wholePixels(outline, size);
}

QRegion wholePixels(const QPainterPath& outline, QSize size) {
  if (size.isEmpty()) return {};
  QImage coverage(size, QImage::Format_Alpha8);
  coverage.fill(0);
  {
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline, Qt::black);
  }
  constexpr uchar whole = 255;
  QRegion region;
  for (int y = 0; y < size.height(); ++y) {
    const uchar* line = coverage.constScanLine(y);
    int x = 0;
    // Each run of full pixels becomes one rectangle a pixel high: coverage 0, 255, 255, 90 adds x
    // 1, width 2.
    while (x < size.width()) {
      while (x < size.width() && line[x] != whole) ++x;
      const int start = x;
      while (x < size.width() && line[x] == whole) ++x;
      if (x > start) region += QRect(start, y, x - start, 1);
    }
  }
  return region;
}

}  // namespace quorvel
