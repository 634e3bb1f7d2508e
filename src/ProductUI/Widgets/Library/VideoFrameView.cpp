#include "ProductUI/Widgets/Library/VideoFrameView.h"

#include <QPainter>

namespace quorvel {

namespace {

// The sink names the view that paints it, so that the next view to install it can take it away.
constexpr char videoFramePainter[] = "quorvel.videoFramePainter";

VideoFrameView* painterOf(const QVideoSink& sink) {
  return dynamic_cast<VideoFrameView*>(sink.property(videoFramePainter).value<QObject*>());
}

}  // namespace

VideoFrameView::VideoFrameView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

VideoFrameView::~VideoFrameView() { release(); }

void VideoFrameView::install(QVideoSink* sink) {
  if (sink == sink_) return;
  release();
  if (!sink) return;
  if (VideoFrameView* earlier = painterOf(*sink)) earlier->release();
  sink_ = sink;
  sink->setProperty(videoFramePainter, QVariant::fromValue(static_cast<QObject*>(this)));
  frames_ = connect(sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) { takeFrame(frame); });
  takeFrame(sink->videoFrame());
}

void VideoFrameView::release() {
  disconnect(frames_);
  if (sink_ && painterOf(*sink_) == this) sink_->setProperty(videoFramePainter, QVariant());
  sink_ = nullptr;
  frame_ = QImage();
  update();
}

void VideoFrameView::takeFrame(const QVideoFrame& frame) {
  frame_ = frame.isValid() ? frame.toImage() : QImage();
  update();
}

QRectF VideoFrameView::pictureRect() const {
  if (frame_.isNull()) return {};
  const QSizeF fitted = QSizeF(frame_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
  return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

void VideoFrameView::paintEvent(QPaintEvent*) {
  if (frame_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(pictureRect(), frame_);
}

}  // namespace quorvel
