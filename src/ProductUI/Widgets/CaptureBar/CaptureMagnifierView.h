#pragma once
// The loupe beside the pointer while a target is picked: the pixels around the pointer enlarged, the
// one under it outlined, and the pointer's pixel coordinates below. It paints what the capture model
// measured and reads nothing from the screen; it takes no clicks.
#include <QWidget>

#include <optional>

#include "CaptureBar/Geometry/Magnifier.h"

namespace quorvel {

class CaptureMagnifierView final : public QWidget {
 public:
  CaptureMagnifierView(Magnifier magnifier, std::optional<MagnifiedPixels> pixels, QWidget* parent = nullptr);

  void setMagnifier(Magnifier magnifier, std::optional<MagnifiedPixels> pixels);

  // "x, y", verbatim.
  QString coordinates() const;
  bool showsGrid() const;
  // Where the grid's cells are painted, in the view; empty without a grid.
  QRectF gridRect() const;

  QSize sizeHint() const override;

  static constexpr double centreMarkOpacity = 0.55;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSizeF labelSize() const;
  void paintGrid(QPainter& painter) const;
  void paintLabel(QPainter& painter) const;

  Magnifier magnifier_;
  std::optional<MagnifiedPixels> pixels_;
};

}  // namespace quorvel
