#pragma once
// Paints a moving picture, fitted into the view and centred, at once on every resize: the picture is
// drawn at the size the view gives it, so painting copies it as it is. A picture has one painter at a
// time: installing it in a view takes it from the view that had it, which then paints nothing until a
// picture is installed in it again.
#include <QImage>
#include <QWidget>

namespace quorvel {

class MoviePicture;

class VideoFrameView final : public QWidget {
 public:
  explicit VideoFrameView(QWidget* parent = nullptr);
  ~VideoFrameView() override;

  void install(MoviePicture* picture);
  MoviePicture* picture() const { return picture_; }
  // The picture shown now; null before the first.
  const QImage& frame() const;
  // Where the picture is painted: its size fitted into the view, centred.
  QRectF pictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  MoviePicture* picture_ = nullptr;
  const QImage none_;
};

}  // namespace quorvel
