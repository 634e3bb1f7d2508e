#pragma once
// The painted bar of a running export: a capsule track with a hairline border and, on its leading
// side, a capsule of the progress never narrower than the bar is high, so that 0 % shows a dot. To
// assistive technologies it is a progress bar whose value is the fraction done out of 1, worded as a
// percent.
#include <QRectF>
#include <QWidget>

namespace quorvel {

class ExportProgressBar final : public QWidget {
 public:
  explicit ExportProgressBar(QWidget* parent = nullptr);

  // Anything that is not a finite number counts as 0, as in the percent beside it.
  void setFraction(double fraction);
  // Held within 0...1.
  double fraction() const { return fraction_; }
  // Where the progress capsule is painted.
  QRectF progressRect() const;

  QSize sizeHint() const override { return {width, height}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

  static constexpr int width = 360;
  static constexpr int height = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double fraction_ = 0;
};

}  // namespace quorvel
