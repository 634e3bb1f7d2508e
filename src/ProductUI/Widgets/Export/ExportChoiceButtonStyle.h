#pragma once
// One value of a row of export choices: a one-line label with digits of equal width; on, it sits on the
// accent's tint in the accent inside a 1.5-point accent border. Disabled, its label and border turn
// tertiary. Pressed, it dims to 75 %.
#include "ProductUI/Widgets/Look/CaptureButtonStyles.h"

namespace quorvel {

class ExportChoiceButtonStyle final : public CaptureButtonStyle {
 public:
  explicit ExportChoiceButtonStyle(bool isOn) : isOn_(isOn) {}

  bool isOn() const { return isOn_; }

  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::roundedRectangle(cornerRadius); }

  static constexpr double cornerRadius = 7;
  static constexpr double horizontalPadding = 10;
  static constexpr int minimumHeight = 30;
  static constexpr double borderWidth = 1.5;

 private:
  bool isOn_;
};

}  // namespace quorvel
