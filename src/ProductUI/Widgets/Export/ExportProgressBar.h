#pragma once
// The painted bar of a running export: a capsule track with a hairline border and, on its leading
// side, a capsule of the progress never narrower than the bar is high, so that 0 % shows a dot. To
// assistive technologies it is a progress bar whose value is the fraction done, worded as a percent.
#include <QProgressBar>
#include <QRectF>

namespace quorvel {

class ExportProgressBar final : public QProgressBar {
 public:
  explicit ExportProgressBar(QWidget* parent = nullptr);

  // Anything that is not a number counts as 0.
  void setFraction(double fraction);
  // Held within 0...1.
  double fraction() const { return fraction_; }
  // Where the progress capsule is painted.
  QRectF progressRect() const;

  QSize sizeHint() const override { return {width, height}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

  static constexpr int width = 360;
  static constexpr int height = 8;
  // Steps of the accessible value.
  static constexpr int steps = 10'000;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double fraction_ = 0;
};

}  // namespace quorvel
