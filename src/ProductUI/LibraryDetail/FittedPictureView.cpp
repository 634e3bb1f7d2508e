#include "ProductUI/LibraryDetail/FittedPictureView.h"

#include <QPainter>

#include <algorithm>

namespace quorvel {

FittedPictureView::FittedPictureView(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void FittedPictureView::setPicture(const QImage& picture) {
  if (picture.cacheKey() == picture_.cacheKey()) return;
  picture_ = picture;
  update();
}

QRectF FittedPictureView::pictureRect() const {
  if (picture_.isNull() || width() <= 0 || height() <= 0) return {};
  const double scale =
      std::min(width() / static_cast<double>(picture_.width()), height() / static_cast<double>(picture_.height()));
  const QSizeF size(picture_.width() * scale, picture_.height() * scale);
  return {(width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()};
}

void FittedPictureView::paintEvent(QPaintEvent*) {
  const QRectF target = pictureRect();
  if (target.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(target, picture_);
}

}  // namespace quorvel
