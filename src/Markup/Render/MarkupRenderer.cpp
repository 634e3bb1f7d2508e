#include "Markup/Render/MarkupRenderer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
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

QColor renderInk(const MarkupInks& inks, MarkupColor color, double alpha) {
  const MarkupInk ink = inks[color];
  return QColor::fromRgbF(float(ink.red), float(ink.green), float(ink.blue), float(alpha));
}

bool isDrawablePoint(const MarkupPoint& point) { return Limits::isDrawable(point.x) && Limits::isDrawable(point.y); }

bool isDrawableRect(const MarkupRect& rect) {
  return Limits::isDrawable(rect.x) && Limits::isDrawable(rect.y) && Limits::isDrawable(rect.maxX()) &&
         Limits::isDrawable(rect.maxY()) && std::isfinite(rect.width) && std::isfinite(rect.height);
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
  return layer;
}

void renderHighlight(QPainter& painter, const MarkupHighlight& highlight, const QColor& ink,
                     MarkupStrokeLayers& layers) {
  std::vector<QPointF> kept;
  kept.reserve(highlight.points.size());
  for (const MarkupPoint& point : highlight.points) {
    if (isDrawablePoint(point)) kept.emplace_back(point.x, point.y);
  }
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
  const QRectF reach = QPolygonF(QList<QPointF>(kept.begin(), kept.end()))
                           .boundingRect()
                           .adjusted(-width, -width, width, width);
  QRectF shown = world.mapRect(reach);
  const QPaintDevice* device = painter.device();
  if (device != nullptr) shown &= QRectF(0, 0, device->width(), device->height());
  if (painter.hasClipping()) shown &= world.mapRect(painter.clipBoundingRect());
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
  painter.setOpacity(painter.opacity() * ink.alphaF());
  painter.drawImage(area.topLeft(), *layer);
}

void renderPixelate(QPainter& painter, const MarkupPixelate& pixelate, const QImage& picture) {
  const MarkupRect& rect = pixelate.rect;
  if (!isDrawableRect(rect)) return;
  const double width = picture.width();
  const double height = picture.height();
  const double left = std::max(rect.x, 0.0);
  const double top = std::max(rect.y, 0.0);
  const double right = std::min(rect.maxX(), width);
  const double bottom = std::min(rect.maxY(), height);
  if (!(left < right) || !(top < bottom)) return;
  const auto px = std::int64_t(std::floor(left));
  const auto py = std::int64_t(std::floor(top));
  const auto pr = std::int64_t(std::min(std::ceil(right), width));
  const auto pb = std::int64_t(std::min(std::ceil(bottom), height));
  if (px >= pr || py >= pb) return;
  const QImage blocks = MarkupPixelation::pixelated(picture, {px, py, pr - px, pb - py}, pixelate.block);
  if (blocks.isNull()) return;
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(QPointF(double(px), double(py)), blocks);
}

}  // namespace

MarkupRenderer::MarkupRenderer(MarkupInks inks)
    : inks(std::move(inks)), strokeLayers_(std::make_shared<MarkupStrokeLayers>()) {}

void MarkupRenderer::draw(const MarkupDocument& document, const QImage& picture, QPainter& painter,
                          bool drawsPicture) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (drawsPicture) painter.drawImage(QPointF(0, 0), picture);
  const auto renderText = [&](const MarkupText& text) {
    if (!isDrawablePoint(text.origin)) return;
    const std::optional<MarkupTextLayout::Lines> laid = text_.layout(text.text, text.size);
    if (!laid) return;
    const QPaintDevice* device = painter.device();
    painter.setFont(MarkupTextLayout::font(text.size, device != nullptr ? device->logicalDpiY() : 0));
    painter.setPen(renderInk(inks, text.color, 1));
    for (std::size_t index = 0; index < laid->lines.size(); ++index) {
      const double baseline = text.origin.y + laid->ascent + laid->lineHeight * double(index);
      painter.drawText(QPointF(text.origin.x, baseline), QString::fromStdString(laid->lines[index]));
    }
  };
  for (const MarkupAnnotation& annotation : document.annotations) {
    painter.save();
    std::visit(MarkupShapeVisitor{
                   [&](const MarkupArrow& arrow) { renderArrow(painter, arrow, renderInk(inks, arrow.color, 1)); },
                   [&](const MarkupBox& box) { renderBox(painter, box, renderInk(inks, box.color, 1)); },
                   renderText,
                   [&](const MarkupHighlight& highlight) {
                     renderHighlight(painter, highlight, renderInk(inks, highlight.color, highlighterOpacity),
                                     *strokeLayers_);
                   },
                   [&](const MarkupPixelate& pixelate) { renderPixelate(painter, pixelate, picture); },
               },
               annotation.shape.value);
    painter.restore();
  }
  painter.restore();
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
