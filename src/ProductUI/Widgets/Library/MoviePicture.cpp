#include "ProductUI/Widgets/Library/MoviePicture.h"

#include <QPainter>

#include <cstdlib>

#include "ProductUI/Widgets/Library/VideoFrameView.h"

namespace quorvel {
namespace {

// Rows and their start on 64 bytes, which a player's converter fills without copying through a
// buffer of its own.
QImage alignedPicture(QSize size) {
  constexpr qsizetype alignment = 64;
  const qsizetype rowBytes = (qsizetype(size.width()) * 4 + alignment - 1) / alignment * alignment;
  void* bytes = std::aligned_alloc(alignment, static_cast<std::size_t>(rowBytes * size.height()));
  if (bytes == nullptr) return {};
  return QImage(static_cast<uchar*>(bytes), size.width(), size.height(), rowBytes, QImage::Format_RGB32, std::free,
                bytes);
}

}  // namespace

MoviePicture::~MoviePicture() {
  if (painter_) painter_->install(nullptr);
}

void MoviePicture::setSource(PictureSource* source) {
  source_ = source;
  redraw();
}

void MoviePicture::setArea(QSize area) {
  if (area == area_) return;
  area_ = area;
  redraw();
}

void MoviePicture::redraw() {
  shape_ = source_ ? source_->pictureSize() : QSize();
  const QSize fitted = shape_.isEmpty() || area_.isEmpty() ? shape_ : shape_.scaled(area_, Qt::KeepAspectRatio);
  if (fitted.isEmpty()) {
    shown_ = false;
  } else {
    // Made anew only when the size changes: a playing movie draws every picture into the same image.
    if (image_.size() != fitted) image_ = alignedPicture(fitted);
    shown_ = !image_.isNull() && source_->draw(image_);
  }
  if (painter_) painter_->update();
}

bool StillPicture::draw(QImage& canvas) {
  if (still_.isNull()) return false;
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(canvas.rect(), still_);
  return true;
}

}  // namespace quorvel
