#include "ProductUI/LibraryDetail/LibraryShotCanvas.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/MarkerPictureSwipes.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

namespace {

constexpr double shotCanvasSharpFactor = 2;

int shotCanvasSide(double points) {
  if (!std::isfinite(points) || points < 1) return 1;
  return static_cast<int>(std::min(std::ceil(points), static_cast<double>(QWIDGETSIZE_MAX)));
}

// The boxes over `area` of the canvas, at `ratio` device pixels a point.
QImage boxesLayer(const std::vector<LibraryWordBoxes::PlainBox>& boxes, const QRect& area, double ratio,
                  bool increased) {
  QImage layer(QSize(int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio))),
               QImage::Format_ARGB32_Premultiplied);
  layer.setDevicePixelRatio(ratio);
  layer.fill(Qt::transparent);
  QPainter onLayer(&layer);
  onLayer.translate(-area.topLeft());
  LibraryWordBoxes::paint(onLayer, boxes, QRectF(area), increased);
  return layer;
}

// Where `rect`, placed beside the picture at `from`, lies beside the picture at `to`.
QRectF followingPicture(const QRectF& rect, const PictureRect& from, const PictureRect& to) {
  if (!(from.width > 0) || !(from.height > 0)) return {};
  const double across = to.width / from.width;
  const double down = to.height / from.height;
  return {to.x + (rect.x() - from.x) * across, to.y + (rect.y() - from.y) * down, rect.width() * across,
          rect.height() * down};
}

}  // namespace

LibraryShotCanvas::LibraryShotCanvas(Executor& mainExecutor, Executor& scaling, QWidget* parent)
    : QWidget(parent), main_(mainExecutor), scaling_(scaling) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  marks_ = new MarkerPictureSwipes({}, std::nullopt, this);
}

LibraryShotCanvas::~LibraryShotCanvas() = default;

QSize LibraryShotCanvas::canvasSize(const PictureLayout& layout) {
  return {shotCanvasSide(layout.canvas.width), shotCanvasSide(layout.canvas.height)};
}

void LibraryShotCanvas::present(Shown shown) {
  // The layer of the same words at another place still serves as a stand-in.
  if (shown.words != shown_.words) boxesLayer_ = QImage();
  shown_ = std::move(shown);
  const QSize size = canvasSize(shown_.layout);
  resize(size);
  marks_->setGeometry(QRect(QPoint(), size));
  boxes_ = LibraryWordBoxes::plainBoxes(shown_.words, shown_.layout.picture);
  boxesAsked_ = false;
  ++boxesTurn_;
  const LibraryWordBoxes::Marks marks = LibraryWordBoxes::marks(shown_.words, shown_.layout.picture);
  marks_->setAreas(marks.areas, marks.current);
  askForScaledCopy();
  update();
}

bool LibraryShotCanvas::smooths() const { return shown_.layout.factor < shotCanvasSharpFactor; }

QSize LibraryShotCanvas::drawnPixels() const {
  const double scale = devicePixelRatioF();
  const PictureRect& picture = shown_.layout.picture;
  return {shotCanvasSide(picture.width * scale), shotCanvasSide(picture.height * scale)};
}

void LibraryShotCanvas::askForScaledCopy() {
  const QImage& image = shown_.image;
  const QSize drawn = drawnPixels();
  if (image.isNull() || (drawn.width() >= image.width() && drawn.height() >= image.height())) {
    scaledFor_.reset();
    scaled_ = QImage();
    return;
  }
  const std::pair<std::int64_t, QSize> wanted{image.cacheKey(), drawn};
  if (scaledFor_ == wanted) return;
  // A copy of the same picture at another size stands in: far cheaper to draw than the full picture.
  if (!scaledFor_ || scaledFor_->first != wanted.first) scaled_ = QImage();
  scaledFor_ = wanted;
  spawn(main_, scale(QPointer<LibraryShotCanvas>(this), &scaling_, image, drawn, ++scaleTurn_));
}

Task<void> LibraryShotCanvas::scale(QPointer<LibraryShotCanvas> canvas, Executor* scaling, QImage image, QSize size,
                                    std::uint64_t turn) {
  auto work = [image = std::move(image), size] {
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  };
  QImage made = co_await runOn(*scaling, std::move(work));
  // A newer picture, layout or canvas makes this copy moot.
  if (!canvas || canvas->scaleTurn_ != turn) co_return;
  canvas->scaled_ = std::move(made);
  canvas->update();
}

void LibraryShotCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRectF exposed(event->rect());
  const PictureRect& picture = shown_.layout.picture;
  const QRectF target(picture.x, picture.y, picture.width, picture.height);
  const QRectF visible = target.intersected(exposed);
  const QImage& source = scaled_.isNull() ? shown_.image : scaled_;
  if (!source.isNull() && !visible.isEmpty()) {
    const double across = source.width() / target.width();
    const double down = source.height() / target.height();
    const QRectF from((visible.x() - target.x()) * across, (visible.y() - target.y()) * down, visible.width() * across,
                      visible.height() * down);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooths());
    painter.drawImage(visible, source, from);
  }
  paintBoxes(painter, event->rect());
}

// Thousands of word boxes cost more than a frame to draw; they change only with the layout, the words
// or the look, so they are drawn once into a layer of the part of the canvas on screen and laid from
// there while it serves. After a zoom, the layer of the last layout is laid scaled to the new one while
// the new layer is drawn off the main thread, as the picture's copy is.
void LibraryShotCanvas::paintBoxes(QPainter& painter, const QRect& exposed) {
  if (boxes_.empty()) return;
  const bool increased = Palette::inForce().increasedContrast;
  const double ratio = devicePixelRatioF();
  const bool drawable =
      !boxesLayer_.isNull() && boxesIncreased_ == increased && boxesLayer_.devicePixelRatio() == ratio;
  const PictureRect& picture = shown_.layout.picture;
  if (drawable && !(boxesPicture_ == picture)) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(followingPicture(QRectF(boxesArea_), boxesPicture_, picture), boxesLayer_);
    askForBoxes(exposed);
    return;
  }
  if (!drawable || !boxesArea_.contains(exposed)) {
    boxesArea_ = visibleRegion().boundingRect().united(exposed);
    boxesPicture_ = picture;
    boxesIncreased_ = increased;
    boxesLayer_ = boxesLayer(boxes_, boxesArea_, ratio, increased);
  }
  const QRectF from(QPointF(exposed.topLeft() - boxesArea_.topLeft()) * ratio, QSizeF(exposed.size()) * ratio);
  painter.drawImage(QRectF(exposed), boxesLayer_, from);
}

void LibraryShotCanvas::askForBoxes(const QRect& exposed) {
  if (boxesAsked_) return;
  boxesAsked_ = true;
  // The worker makes its own outlines: paths shared with the main thread's would share their caches.
  spawn(main_, drawBoxes(QPointer<LibraryShotCanvas>(this), &scaling_, shown_.words, shown_.layout.picture,
                         visibleRegion().boundingRect().united(exposed), devicePixelRatioF(),
                         Palette::inForce().increasedContrast, boxesTurn_));
}

Task<void> LibraryShotCanvas::drawBoxes(QPointer<LibraryShotCanvas> canvas, Executor* drawing,
                                        std::vector<LibraryShotDetailModel::Word> words, PictureRect picture,
                                        QRect area, double ratio, bool increased, std::uint64_t turn) {
  auto work = [words = std::move(words), picture, area, ratio, increased] {
    return boxesLayer(LibraryWordBoxes::plainBoxes(words, picture), area, ratio, increased);
  };
  QImage made = co_await runOn(*drawing, std::move(work));
  // A newer picture, layout or set of words makes this layer moot.
  if (!canvas || canvas->boxesTurn_ != turn) co_return;
  canvas->boxesLayer_ = std::move(made);
  canvas->boxesArea_ = area;
  canvas->boxesPicture_ = canvas->shown_.layout.picture;
  canvas->boxesIncreased_ = increased;
  canvas->update();
}

}  // namespace quorvel
