#pragma once
// Paints the frames a video sink receives, fitted into the view and centred, at once on every resize.
// A sink has one painter at a time: installing it in a view takes it from the view that had it, which
// then paints nothing until a sink is installed in it again.
#include <QImage>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

namespace quorvel {

class VideoFrameView final : public QWidget {
 public:
  explicit VideoFrameView(QWidget* parent = nullptr);
  ~VideoFrameView() override;

  void install(QVideoSink* sink);
  QVideoSink* sink() const { return sink_; }
  // The frame shown now; null before the first.
  const QImage& frame() const { return frame_; }
  // Where the frame is painted: its size fitted into the view, centred.
  QRectF pictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void release();
  void takeFrame(const QVideoFrame& frame);

  QPointer<QVideoSink> sink_;
  QMetaObject::Connection frames_;
  QImage frame_;
};

}  // namespace quorvel
