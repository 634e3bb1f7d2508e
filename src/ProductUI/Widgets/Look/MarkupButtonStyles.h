#pragma once
// The compact button looks of the markup editor, also used by the export window: a square symbol
// button that can stand for a chosen option, a text button that grows with its text, and a round
// colour swatch. None has a hover look or a focus look of its own; a pressed button dims to 75 %.
#include "ProductUI/Models/Look/PaletteToken.h"
#include "ProductUI/Widgets/Look/CaptureButtonStyles.h"

namespace quorvel {

// A symbol, 32 by 30 whatever it is; on, it sits on the accent's tint in the accent, and keeps the
// tint while disabled. A row of options may draw its symbols larger or smaller to show what they stand
// for.
class MarkupIconButtonStyle final : public CaptureButtonStyle {
 public:
  explicit MarkupIconButtonStyle(bool isOn, double symbolSide = symbolSize) : isOn_(isOn), symbolSide_(symbolSide) {}

  bool isOn() const { return isOn_; }
  double symbolSide() const { return symbolSide_; }

  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::roundedRectangle(cornerRadius); }
  bool fixedSize() const override { return true; }

  static constexpr int width = 32;
  static constexpr int height = 30;
  static constexpr double cornerRadius = 7;
  static constexpr double symbolSize = 14;

 private:
  bool isOn_;
  double symbolSide_;
};

// A one-line text, never cut or wrapped: the button is as wide as its text and padding, at least 30
// high.
class MarkupBarButtonStyle final : public CaptureButtonStyle {
 public:
  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::roundedRectangle(MarkupIconButtonStyle::cornerRadius); }

  static constexpr double horizontalPadding = 11;
  static constexpr int minimumHeight = 30;
};

// An 18-point disc of the swatch's colour in a thin ring, padded to a 26-point circle that a second
// ring marks while it is the current choice, so that choosing a colour moves nothing. The label is
// not drawn: the colour is the swatch's content.
class MarkupSwatchButtonStyle final : public CaptureButtonStyle {
 public:
  MarkupSwatchButtonStyle(bool isSelected, Palette::Token swatch) : isSelected_(isSelected), swatch_(swatch) {}

  bool isSelected() const { return isSelected_; }
  Palette::Token swatch() const { return swatch_; }

  QSize sizeHint(const ButtonLabel& label) const override;
  void paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
             bool pressed) const override;
  RoundedShape shape() const override { return RoundedShape::circle(); }
  bool fixedSize() const override { return true; }

  static constexpr int side = 26;
  static constexpr double discSide = 18;

 private:
  bool isSelected_;
  Palette::Token swatch_;
};

}  // namespace quorvel
