#pragma once
// What the canvas draws over the picture, in view points so that it keeps its size at every zoom: the
// box around a selection, a crop or the text being typed, the handles, and the shade and thirds of a
// crop.
#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

namespace quorvel::MarkupCanvasOverlay {

inline constexpr double handleSide = 9;
inline constexpr double shadeOpacity = 0.55;

// A thin light line on a darker band, both centred on the rectangle's edge.
void paintFrameBox(QPainter& painter, const QRectF& rect);
// The picture outside the crop dimmed, the crop's thirds, then its frame box.
void paintCrop(QPainter& painter, const QRectF& picture, const QRectF& crop);
// A light disc with a dark rim around each point.
void paintHandles(QPainter& painter, const std::vector<QPointF>& points);

}  // namespace quorvel::MarkupCanvasOverlay
