#pragma once
// A picture scaled to fit its area, keeping its proportions, centred and smoothed.
#include <QImage>
#include <QWidget>

namespace quorvel {

class FittedPictureView final : public QWidget {
 public:
  explicit FittedPictureView(QWidget* parent = nullptr);

  void setPicture(const QImage& picture);
  const QImage& picture() const { return picture_; }
  // Where the picture is drawn in the view.
  QRectF pictureRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace quorvel
