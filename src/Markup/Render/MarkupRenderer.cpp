#include "Markup/Render/MarkupRenderer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <variant>
#include <vector>

#include "Markup/Document/MarkupShapeVisitor.h"
#include "Markup/Render/MarkupDrawingLimits.h"
#include "Markup/Render/MarkupPixelation.h"
#include "Markup/Render/MarkupStrokeLayers.h"

namespace quorvel {
namespace {

namespace Limits = MarkupDrawingLimits;

// 72 dots per inch: a flattened picture's font point is one of its pixels, as in MarkupTextLayout.
constexpr int flattenedDotsPerMeter = 2835;
// A short arrow's head keeps this length; from a width of 2 on it is four widths long.
constexpr double shortestArrowHead = 8;
constexpr double arrowHeadPerWidth = 4;
// Half the head's base, per unit of its length.
constexpr double arrowHeadHalfWidth = 0.45;
// An antialiased edge blends into the pixel beyond it.
constexpr double antialiasedEdge = 1;
// A bold glyph may stand out of its advance and its line by up to this share of the font size.
constexpr double glyphOverhang = 0.5;

QColor renderInk(const MarkupInks& inks, MarkupColor color, double alpha) {
  const MarkupInk ink = inks[color];
  return QColor::fromRgbF(float(ink.red), float(ink.green), float(ink.blue), float(alpha));
}

bool isDrawablePoint(const MarkupPoint& point) { return Limits::isDrawable(point.x) && Limits::isDrawable(point.y); }

bool isDrawableRect(const MarkupRect& rect) {
  return Limits::isDrawable(rect.x) && Limits::isDrawable(rect.y) && Limits::isDrawable(rect.maxX()) &&
         Limits::isDrawable(rect.maxY()) && std::isfinite(rect.width) && std::isfinite(rect.height);
}

std::optional<QRectF> arrowReach(const MarkupArrow& arrow) {
  if (!isDrawablePoint(arrow.from) || !isDrawablePoint(arrow.to) || arrow.from == arrow.to) return std::nullopt;
  const double width = Limits::strokeWidth(arrow.width);
  // The round cap or the head's half base, whichever stands out further; the head is never longer
  // than four widths or the shortest head.
  const double side = std::max(width / 2, arrowHeadHalfWidth * std::max(shortestArrowHead, arrowHeadPerWidth * width));
  return QRectF(QPointF(arrow.from.x, arrow.from.y), QPointF(arrow.to.x, arrow.to.y))
      .normalized()
      .adjusted(-side - antialiasedEdge, -side - antialiasedEdge, side + antialiasedEdge, side + antialiasedEdge);
}

void renderArrow(QPainter& painter, const MarkupArrow& arrow, const QColor& ink) {
  if (!isDrawablePoint(arrow.from) || !isDrawablePoint(arrow.to)) return;
  const double dx = arrow.to.x - arrow.from.x;
  const double dy = arrow.to.y - arrow.from.y;
  const double squared = dx * dx + dy * dy;
  if (!(squared > 0)) return;
  const double length = std::sqrt(squared);
  const double ux = dx / length;
  const double uy = dy / length;
  const double width = Limits::strokeWidth(arrow.width);
  const double head = arrowHeadPerWidth * width <= shortestArrowHead ? std::min(length, shortestArrowHead)
                                                                     : std::min(length, arrowHeadPerWidth * width);
  const double half = arrowHeadHalfWidth * head;
  const QPointF base(arrow.to.x - ux * head, arrow.to.y - uy * head);
  if (head < length) {
    painter.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(arrow.from.x, arrow.from.y), base);
  }
  QPainterPath triangle;
  triangle.setFillRule(Qt::WindingFill);
  triangle.moveTo(arrow.to.x, arrow.to.y);
  triangle.lineTo(base.x() - uy * half, base.y() + ux * half);
  triangle.lineTo(base.x() + uy * half, base.y() - ux * half);
  triangle.closeSubpath();
  painter.fillPath(triangle, ink);
}

std::optional<QRectF> boxReach(const MarkupBox& box) {
  if (!isDrawableRect(box.rect)) return std::nullopt;
  // Square caps and mitred right angles stand out half the width on every side.
  const double side = Limits::strokeWidth(box.width) / 2 + antialiasedEdge;
  return QRectF(box.rect.x, box.rect.y, box.rect.width, box.rect.height).normalized().adjusted(-side, -side, side, side);
}

void renderBox(QPainter& painter, const MarkupBox& box, const QColor& ink) {
  if (!isDrawableRect(box.rect)) return;
  painter.setPen(QPen(ink, Limits::strokeWidth(box.width), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(box.rect.x, box.rect.y, box.rect.width, box.rect.height).normalized());
}

// The stroke's segments with round ends, opaque in the ink, on the device pixels of `area`. Stroked on
// the layer's own pixels: under a scaling transform every segment would cost far more.
QImage strokeLayer(const std::vector<QPointF>& points, double width, const QTransform& world, const QRect& area,
                   double scale, const QColor& ink) {
  QImage layer(area.size() * scale, QImage::Format_ARGB32_Premultiplied);
  if (layer.isNull()) return layer;
  layer.setDevicePixelRatio(scale);
  layer.fill(Qt::transparent);
  QPainter onLayer(&layer);
  onLayer.setRenderHint(QPainter::Antialiasing, true);
  const QTransform toLayer = world * QTransform::fromTranslate(-area.left(), -area.top());
  const double layerWidth = width * std::sqrt(std::abs(world.determinant()));
  onLayer.setPen(QPen(QColor(ink.red(), ink.green(), ink.blue()), layerWidth, Qt::SolidLine, Qt::RoundCap));
  std::vector<QLineF> segments;
  segments.reserve(points.size() - 1);
  for (std::size_t index = 1; index < points.size(); ++index) {
    segments.emplace_back(toLayer.map(points[index - 1]), toLayer.map(points[index]));
  }
  onLayer.drawLines(segments.data(), int(segments.size()));
  // The ink's opacity once, here, rather than at every laying of the layer.
  onLayer.setCompositionMode(QPainter::CompositionMode_DestinationIn);
  onLayer.fillRect(layer.rect(), QColor(0, 0, 0, ink.alpha()));
  return layer;
}

std::vector<QPointF> drawablePoints(const MarkupHighlight& highlight) {
  std::vector<QPointF> kept;
  kept.reserve(highlight.points.size());
  for (const MarkupPoint& point : highlight.points) {
    if (isDrawablePoint(point)) kept.emplace_back(point.x, point.y);
  }
  return kept;
}

// The points, `side` around: a round-ended stroke reaches half its width beyond them.
QRectF strokeReach(const std::vector<QPointF>& kept, double side) {
  return QPolygonF(QList<QPointF>(kept.begin(), kept.end())).boundingRect().adjusted(-side, -side, side, side);
}

std::optional<QRectF> highlightReach(const MarkupHighlight& highlight) {
  const std::vector<QPointF> kept = drawablePoints(highlight);
  if (kept.empty()) return std::nullopt;
  return strokeReach(kept, Limits::strokeWidth(highlight.width) / 2 + antialiasedEdge);
}

// Four pixels at a time, each channel in a 16-bit lane.
using BlockBytes = std::uint8_t __attribute__((vector_size(16)));
using BlockLanes = std::uint16_t __attribute__((vector_size(32)));
constexpr int pixelsPerBlock = 4;

// Multiplies four premultiplied layer pixels into four opaque ones. Over an opaque pixel the sum is the
// destination times (1 - source alpha + source), at most 255 x 255 in a lane, divided by 255 rounded
// as Qt does; an empty source pixel keeps its destination as it is.
void multiplyOpaqueBlock(QRgb* to, const QRgb* from) {
  BlockBytes sourceBytes;
  BlockBytes destinationBytes;
  std::memcpy(&sourceBytes, from, sizeof sourceBytes);
  std::memcpy(&destinationBytes, to, sizeof destinationBytes);
  const auto source = __builtin_convertvector(sourceBytes, BlockLanes);
  const auto destination = __builtin_convertvector(destinationBytes, BlockLanes);
  const BlockLanes alpha =
      __builtin_shufflevector(source, source, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
  const BlockLanes sum = destination * (255 - alpha + source) + 128;
  BlockBytes result = __builtin_convertvector((sum + (sum >> 8)) >> 8, BlockBytes);
  result |= BlockBytes{0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  std::memcpy(to, &result, sizeof result);
}

// A row of an opaque picture, `width` pixels. Most of a stroke's layer is empty: a block of four empty
// pixels is passed over; the last few pixels go through a block padded with empty ones.
void multiplyOpaqueRow(QRgb* to, const QRgb* from, int width) {
  int x = 0;
  for (; x + pixelsPerBlock <= width; x += pixelsPerBlock) {
    if ((from[x] | from[x + 1] | from[x + 2] | from[x + 3]) == 0) continue;
    multiplyOpaqueBlock(to + x, from + x);
  }
  const int left = width - x;
  if (left == 0) return;
  QRgb sourceTail[pixelsPerBlock] = {};
  QRgb destinationTail[pixelsPerBlock] = {};
  std::copy_n(from + x, left, sourceTail);
  std::copy_n(to + x, left, destinationTail);
  multiplyOpaqueBlock(destinationTail, sourceTail);
  std::copy_n(destinationTail, left, to + x);
}

// Multiplies a premultiplied layer in at the painter's opacity, at `at` (logical pixels, with no
// transform), within the painter's clip, straight into the picture the painter draws on: Qt's
// multiplying composition blends every pixel of a layer through a general path, several times slower
// than this loop, which also passes over the empty ones. Per channel, as that composition:
// source x destination + source x (1 - destination alpha) + destination x (1 - source alpha). False when
// the painter does not draw on a picture this can reach, which is then left to Qt.
bool multiplyDirectly(QPainter& painter, const QImage& layer, QPoint at) {
  if (painter.device() == nullptr || painter.device()->devType() != QInternal::Image) return false;
  auto& image = *static_cast<QImage*>(painter.device());
  const double ratio = image.devicePixelRatio();
  const bool wholeRatio = ratio >= 1 && ratio == std::floor(ratio);
  if (!wholeRatio || !image.isDetached() || layer.format() != QImage::Format_ARGB32_Premultiplied ||
      (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)) {
    return false;
  }
  const QTransform toPixels = QTransform::fromScale(ratio, ratio);
  const QRegion clip = painter.hasClipping() ? toPixels.map(painter.clipRegion()) : QRegion(image.rect());
  const QPoint origin = toPixels.map(at);
  const auto opacity = std::uint32_t(std::lround(std::clamp(painter.opacity(), 0.0, 1.0) * 255));
  const auto byte = [](std::uint32_t value) { return (value + 128 + ((value + 128) >> 8)) >> 8; };
  const bool opaque = image.format() == QImage::Format_RGB32;
  for (const QRect& part : clip) {
    const QRect rect = part & QRect(origin, layer.size()) & image.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(y)) + rect.left();
      const QRgb* from = reinterpret_cast<const QRgb*>(layer.constScanLine(y - origin.y())) + rect.left() - origin.x();
      if (opaque && opacity == 255) {
        multiplyOpaqueRow(to, from, rect.width());
        continue;
      }
      for (int x = 0; x < rect.width(); ++x) {
        const QRgb source = from[x];
        if (qAlpha(source) == 0) continue;
        const QRgb destination = to[x];
        const std::uint32_t sourceAlpha = byte(std::uint32_t(qAlpha(source)) * opacity);
        const std::uint32_t destinationAlpha = opaque ? 255 : std::uint32_t(qAlpha(destination));
        const auto mix = [&](std::uint32_t sourceValue, std::uint32_t destinationValue) {
          const std::uint32_t weighted = byte(sourceValue * opacity);
          return byte(weighted * destinationValue + weighted * (255 - destinationAlpha) +
                      destinationValue * (255 - sourceAlpha));
        };
        to[x] = qRgba(int(mix(std::uint32_t(qRed(source)), std::uint32_t(qRed(destination)))),
                      int(mix(std::uint32_t(qGreen(source)), std::uint32_t(qGreen(destination)))),
                      int(mix(std::uint32_t(qBlue(source)), std::uint32_t(qBlue(destination)))),
                      int(mix(std::uint32_t(qAlpha(source)), destinationAlpha)));
      }
    }
  }
  return true;
}

void renderHighlight(QPainter& painter, const MarkupHighlight& highlight, const QColor& ink,
                     MarkupStrokeLayers& layers) {
  const std::vector<QPointF> kept = drawablePoints(highlight);
  if (kept.empty()) return;
  const double width = Limits::strokeWidth(highlight.width);
  painter.setCompositionMode(QPainter::CompositionMode_Multiply);
  // A stroke that never moves is its round cap alone: a dot as wide as the stroke.
  if (std::all_of(kept.begin(), kept.end(), [&](const QPointF& point) { return point == kept.front(); })) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(kept.front(), width / 2, width / 2);
    return;
  }
  // Qt fills the outline of a long round-joined stroke very slowly, as it overlaps itself at every
  // turn. The stroke is the union of its segments with round ends, so they are drawn one by one,
  // opaque, into a layer of the part that can show, which is then multiplied in at the ink's opacity.
  const QTransform world = painter.transform();
  QRectF shown = world.mapRect(strokeReach(kept, width / 2))
                     .adjusted(-antialiasedEdge, -antialiasedEdge, antialiasedEdge, antialiasedEdge);
  const QPaintDevice* device = painter.device();
  if (device != nullptr) shown &= QRectF(0, 0, device->width(), device->height());
  const QRect area = shown.toAlignedRect();
  if (area.isEmpty()) return;
  const double scale = device != nullptr ? device->devicePixelRatioF() : 1.0;
  MarkupStrokeLayers::Key key{highlight, ink.rgba(), world, area, scale};
  std::optional<QImage> layer = layers.find(key);
  if (!layer) {
    layer = strokeLayer(kept, width, world, area, scale, ink);
    if (layer->isNull()) return;
    layers.keep(std::move(key), *layer);
  }
  painter.resetTransform();
  if (!multiplyDirectly(painter, *layer, area.topLeft())) painter.drawImage(area.topLeft(), *layer);
}

// The whole pixels of the picture that a pixelated area covers.
std::optional<MarkupPixelRect> pixelatedPixels(const MarkupPixelate& pixelate, const MarkupPixelSize& picture) {
  const MarkupRect& rect = pixelate.rect;
  if (!isDrawableRect(rect)) return std::nullopt;
  const double width = double(picture.width);
  const double height = double(picture.height);
  const double left = std::max(rect.x, 0.0);
  const double top = std::max(rect.y, 0.0);
  const double right = std::min(rect.maxX(), width);
  const double bottom = std::min(rect.maxY(), height);
  if (!(left < right) || !(top < bottom)) return std::nullopt;
  const auto px = std::int64_t(std::floor(left));
  const auto py = std::int64_t(std::floor(top));
  const auto pr = std::int64_t(std::min(std::ceil(right), width));
  const auto pb = std::int64_t(std::min(std::ceil(bottom), height));
  if (px >= pr || py >= pb) return std::nullopt;
  return MarkupPixelRect{px, py, pr - px, pb - py};
}

std::optional<QRectF> pixelateReach(const MarkupPixelate& pixelate, const MarkupPixelSize& picture) {
  const std::optional<MarkupPixelRect> pixels = pixelatedPixels(pixelate, picture);
  if (!pixels) return std::nullopt;
  return QRectF(double(pixels->x), double(pixels->y), double(pixels->width), double(pixels->height))
      .adjusted(-antialiasedEdge, -antialiasedEdge, antialiasedEdge, antialiasedEdge);
}

void renderPixelate(QPainter& painter, const MarkupPixelate& pixelate, const QImage& picture,
                    MarkupPixelatedAreas& areas) {
  const std::optional<MarkupPixelRect> pixels = pixelatedPixels(pixelate, {picture.width(), picture.height()});
  if (!pixels) return;
  MarkupPixelatedAreas::Key key{picture.cacheKey(), *pixels, pixelate.block};
  std::optional<QImage> blocks = areas.find(key);
  if (!blocks) {
    blocks = MarkupPixelation::pixelated(picture, *pixels, pixelate.block);
    if (blocks->isNull()) return;
    areas.keep(std::move(key), *blocks);
  }
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QPointF(double(pixels->x), double(pixels->y)), *blocks);
}

std::optional<QRectF> textReach(const MarkupText& text, const MarkupTextLayout::Lines& laid) {
  const double side = glyphOverhang * Limits::fontSize(text.size) + antialiasedEdge;
  return QRectF(text.origin.x, text.origin.y, laid.width, laid.lineHeight * double(laid.lines.size()))
      .adjusted(-side, -side, side, side);
}

}  // namespace

MarkupRenderer::MarkupRenderer(MarkupInks inks)
    : inks(std::move(inks)), strokeLayers_(std::make_shared<MarkupStrokeLayers>()),
      pixelatedAreas_(std::make_shared<MarkupPixelatedAreas>()) {}

void MarkupRenderer::draw(const MarkupDocument& document, const QImage& picture, QPainter& painter,
                          bool drawsPicture, const std::optional<QRectF>& needed) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (drawsPicture) painter.drawImage(QPointF(0, 0), picture);
  const MarkupPixelSize pictureSize{picture.width(), picture.height()};
  const auto renderText = [&](const MarkupText& text) {
    if (!isDrawablePoint(text.origin)) return;
    const std::optional<MarkupTextLayout::Lines> laid = text_.layout(text.text, text.size);
    if (!laid) return;
    if (needed && !textReach(text, *laid)->intersects(*needed)) return;
    const QPaintDevice* device = painter.device();
    painter.setFont(MarkupTextLayout::font(text.size, device != nullptr ? device->logicalDpiY() : 0));
    painter.setPen(renderInk(inks, text.color, 1));
    for (std::size_t index = 0; index < laid->lines.size(); ++index) {
      const double baseline = text.origin.y + laid->ascent + laid->lineHeight * double(index);
      painter.drawText(QPointF(text.origin.x, baseline), QString::fromStdString(laid->lines[index]));
    }
  };
  for (const MarkupAnnotation& annotation : document.annotations) {
    // A text is measured once, when it is drawn.
    if (needed && !std::holds_alternative<MarkupText>(annotation.shape.value)) {
      const std::optional<QRectF> reached = reach(annotation, pictureSize);
      if (!reached || !reached->intersects(*needed)) continue;
    }
    painter.save();
    std::visit(MarkupShapeVisitor{
                   [&](const MarkupArrow& arrow) { renderArrow(painter, arrow, renderInk(inks, arrow.color, 1)); },
                   [&](const MarkupBox& box) { renderBox(painter, box, renderInk(inks, box.color, 1)); },
                   renderText,
                   [&](const MarkupHighlight& highlight) {
                     renderHighlight(painter, highlight, renderInk(inks, highlight.color, highlighterOpacity),
                                     *strokeLayers_);
                   },
                   [&](const MarkupPixelate& pixelate) {
                     renderPixelate(painter, pixelate, picture, *pixelatedAreas_);
                   },
               },
               annotation.shape.value);
    painter.restore();
  }
  painter.restore();
}

std::optional<QRectF> MarkupRenderer::reach(const MarkupAnnotation& annotation, const MarkupPixelSize& picture) const {
  return std::visit(MarkupShapeVisitor{
                        [](const MarkupArrow& arrow) { return arrowReach(arrow); },
                        [](const MarkupBox& box) { return boxReach(box); },
                        [this](const MarkupText& text) -> std::optional<QRectF> {
                          if (!isDrawablePoint(text.origin)) return std::nullopt;
                          const std::optional<MarkupTextLayout::Lines> laid = text_.layout(text.text, text.size);
                          if (!laid) return std::nullopt;
                          return textReach(text, *laid);
                        },
                        [](const MarkupHighlight& highlight) { return highlightReach(highlight); },
                        [&picture](const MarkupPixelate& pixelate) { return pixelateReach(pixelate, picture); },
                    },
                    annotation.shape.value);
}

Expected<std::shared_ptr<const QImage>, MarkupRenderError> MarkupRenderer::flatten(
    const MarkupDocument& document, const std::shared_ptr<const QImage>& image) const {
  if (!image || image->width() < 1 || image->height() < 1) return unexpected(MarkupRenderError::nothingToDraw);
  const MarkupPixelSize size{image->width(), image->height()};
  if (document.isEmpty() || document.picture != size) return image;
  MarkupPixelRect area{0, 0, size.width, size.height};
  if (document.crop) {
    const std::optional<MarkupPixelRect> covered = MarkupPixelRect::covering(document.crop->rect(), size);
    if (!covered) return unexpected(MarkupRenderError::nothingToDraw);
    area = *covered;
  }
  // The picture is copied rather than drawn: the copy covers the whole result, so nothing beneath it
  // needs clearing first.
  const QImage::Format format = image->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  auto result = std::make_shared<QImage>(
      image->copy(int(area.x), int(area.y), int(area.width), int(area.height)).convertToFormat(format));
  if (result->isNull()) return unexpected(MarkupRenderError::noCanvas);
  result->setDotsPerMeterX(flattenedDotsPerMeter);
  result->setDotsPerMeterY(flattenedDotsPerMeter);
  QPainter painter;
  if (!painter.begin(result.get())) return unexpected(MarkupRenderError::noCanvas);
  painter.translate(-double(area.x), -double(area.y));
  draw(document, *image, painter, false);
  painter.end();
  return std::shared_ptr<const QImage>(std::move(result));
}

}  // namespace quorvel
