#pragma once
// Paints the frames a video sink receives, fitted into the view and centred, at once on every resize.
// A sink has one painter at a time: installing it in a view takes it from the view that had it, which
// then paints nothing until a sink is installed in it again.
//
// A player hands its frames over on its own thread, at the movie's rate. The view takes only the newest
// of those that came while its thread was busy: turning a large frame into a picture can take longer
// than a frame lasts, and a call queued for every frame would keep the thread converting pictures it
// never shows, with the person's keys and clicks waiting behind them all.
#include <QImage>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>

#include <memory>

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
  struct Arrivals;

  void release();
  void takeFrame(const QVideoFrame& frame);

  QPointer<QVideoSink> sink_;
  QMetaObject::Connection frames_;
  std::shared_ptr<Arrivals> arrivals_;
  QImage frame_;
};

}  // namespace quorvel
