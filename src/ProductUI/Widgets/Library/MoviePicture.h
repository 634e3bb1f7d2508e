#pragma once
// A moving picture that one view paints: the picture is drawn by its source at the view's size into one
// image kept from one picture to the next, so that a playing movie allocates nothing per picture and
// the view paints without scaling. The source says when it has a new picture; a view that installs the
// picture asks for its size and is told of each new one. A picture has one painter at a time: installing
// it in a view takes it from the view that had it. Qt's main thread only.
#include <QImage>
#include <QSize>

#include <utility>

namespace quorvel {

class VideoFrameView;

// What draws a picture: a movie player, a still picture.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The picture's own size, for its shape; empty while there is none.
  virtual QSize pictureSize() const = 0;
  // Draws the picture over the whole of `canvas` (Format_RGB32); false when there is none to draw.
  virtual bool draw(QImage& canvas) = 0;
};

class MoviePicture final {
 public:
  MoviePicture() = default;
  ~MoviePicture();
  MoviePicture(const MoviePicture&) = delete;
  MoviePicture& operator=(const MoviePicture&) = delete;

  // The source drawn from now on, or none (an empty picture); it must outlive its use here.
  void setSource(PictureSource* source);
  // The source has a new picture.
  void redraw();
  // The room the picture is fitted into, keeping its shape.
  void setArea(QSize area);
  // The picture drawn last; null while there is none.
  const QImage& image() const { return shown_ ? image_ : none_; }
  // The picture's own size, whose shape the image keeps as near as whole pixels can; empty while none.
  QSize shape() const { return shown_ ? shape_ : QSize(); }
  VideoFrameView* painter() const { return painter_; }

 private:
  friend class VideoFrameView;

  PictureSource* source_ = nullptr;
  QSize area_;
  QSize shape_;
  QImage image_;
  const QImage none_;
  bool shown_ = false;
  // Cleared by the view as it lets go of the picture, or dies.
  VideoFrameView* painter_ = nullptr;
};

// A still picture as a source, scaled to the canvas.
class StillPicture final : public PictureSource {
 public:
  explicit StillPicture(QImage still = {}) : still_(std::move(still)) {}
  void set(QImage still) { still_ = std::move(still); }
  QSize pictureSize() const override { return still_.size(); }
  bool draw(QImage& canvas) override;

 private:
  QImage still_;
};

}  // namespace quorvel
