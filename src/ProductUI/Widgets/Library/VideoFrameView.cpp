/*
 * Links a view and a moving picture to each other, passes the view's size on to the picture and
 * paints the picture's current image. The two pointers are changed together in install(), so a
 * picture is never left with two views.
 */
#include "ProductUI/Widgets/Library/VideoFrameView.h"

#include <QPainter>

#include "ProductUI/Widgets/Library/MoviePicture.h"

namespace quorvel {

VideoFrameView::VideoFrameView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Clears the picture's pointer to this view before the view is gone.
VideoFrameView::~VideoFrameView() { install(nullptr); }

void VideoFrameView::install(MoviePicture* picture) {
  if (picture == picture_) return;
  if (picture_ && picture_->painter_ == this) picture_->painter_ = nullptr;
  picture_ = picture;
  if (picture) {
    // The earlier view lets go through its own install(), which also makes it repaint empty.
    if (VideoFrameView* earlier = picture->painter_; earlier && earlier != this) earlier->install(nullptr);
    picture->painter_ = this;
    picture->setArea(size());
  }
  update();
}

const QImage& VideoFrameView::frame() const { return picture_ ? picture_->image() : none_; }

QRectF VideoFrameView::pictureRect() const {
  if (!picture_ || picture_->shape().isEmpty()) return {};
  // A 1920 by 1080 picture in an 800 by 600 view becomes 800 by 450, placed 75 below the top.
  const QSizeF fitted = QSizeF(picture_->shape()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

void VideoFrameView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (picture_) picture_->setArea(size());
}

void VideoFrameView::paintEvent(QPaintEvent*) {
  const QImage& shown = frame();
  if (shown.isNull()) return;
  QPainter painter(this);
  // Drawn at the view's size already, but until the next picture after a resize.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(pictureRect(), shown);
}

}  // namespace quorvel
