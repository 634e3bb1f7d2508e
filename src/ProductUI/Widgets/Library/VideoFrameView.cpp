#include "ProductUI/Widgets/Library/VideoFrameView.h"

#include <QPainter>
#include <QThread>

#include <mutex>
#include <optional>
#include <utility>

namespace quorvel {

namespace {

// The sink names the view that paints it, so that the next view to install it can take it away.
constexpr char videoFramePainter[] = "quorvel.videoFramePainter";

VideoFrameView* painterOf(const QVideoSink& sink) {
  return dynamic_cast<VideoFrameView*>(sink.property(videoFramePainter).value<QObject*>());
}

}  // namespace

// The frames handed over from another thread that the view has not taken yet: only the newest waits,
// and one call at most is queued to the view's thread for it.
struct VideoFrameView::Arrivals {
  std::mutex lock;
  // Null once the view let its sink go; the view's thread clears it, under the lock, before the view dies.
  VideoFrameView* view = nullptr;
  QThread* viewThread = nullptr;
  std::optional<QVideoFrame> waiting;

  static void arrive(const std::shared_ptr<Arrivals>& arrivals, const QVideoFrame& frame) {
    std::unique_lock guard(arrivals->lock);
    VideoFrameView* view = arrivals->view;
    if (!view) return;
    if (QThread::currentThread() == arrivals->viewThread) {
      // Newer than any frame still waiting, which must then not replace it.
      arrivals->waiting.reset();
      guard.unlock();
      view->takeFrame(frame);
      return;
    }
    const bool called = arrivals->waiting.has_value();
    arrivals->waiting = frame;
    if (called) return;
    // Dropped with the view, should it go first.
    QMetaObject::invokeMethod(view, [arrivals] { arrivals->takeWaiting(); }, Qt::QueuedConnection);
  }

  void takeWaiting() {
    std::unique_lock guard(lock);
    if (!view || !waiting) return;
    const QVideoFrame frame = *std::exchange(waiting, std::nullopt);
    guard.unlock();
    view->takeFrame(frame);
  }
};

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
  arrivals_ = std::make_shared<Arrivals>();
  arrivals_->view = this;
  arrivals_->viewThread = thread();
  frames_ = connect(
      sink, &QVideoSink::videoFrameChanged, sink,
      [arrivals = arrivals_](const QVideoFrame& frame) { Arrivals::arrive(arrivals, frame); }, Qt::DirectConnection);
  takeFrame(sink->videoFrame());
}

void VideoFrameView::release() {
  disconnect(frames_);
  // A frame may be arriving on the player's thread still, past the disconnection.
  if (arrivals_) {
    const std::lock_guard guard(arrivals_->lock);
    arrivals_->view = nullptr;
    arrivals_->waiting.reset();
  }
  arrivals_.reset();
  if (sink_ && painterOf(*sink_) == this) sink_->setProperty(videoFramePainter, QVariant());
  sink_ = nullptr;
  frame_ = QImage();
  update();
}

void VideoFrameView::takeFrame(const QVideoFrame& frame) {
  // Video has no transparency, whatever alpha a decoder leaves in its pictures.
  frame_ = frame.isValid() ? frame.toImage().convertToFormat(QImage::Format_RGB32) : QImage();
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
