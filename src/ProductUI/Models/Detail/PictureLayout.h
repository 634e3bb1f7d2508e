#pragma once
// Where a screenshot is drawn in the area that shows it. Sizes and places are in points, origin at the
// top left, y downward, as the normalised boxes of recognised text.
#include <cmath>

namespace quorvel {

struct PictureSize {
  double width = 0;
  double height = 0;

  bool hasArea() const { return std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0; }

  bool operator==(const PictureSize&) const = default;
};

struct PictureRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  // The left and top edges belong to the rectangle, the right and bottom ones do not.
  bool contains(double pointX, double pointY) const {
    return pointX >= x && pointX < maxX() && pointY >= y && pointY < maxY();
  }

  bool operator==(const PictureRect&) const = default;
};

struct PictureLayout {
  // The area available to the picture.
  PictureSize container;
  // The scrollable content, never smaller than the container on either axis.
  PictureSize canvas;
  // Where the picture is drawn on the canvas.
  PictureRect picture;
  // Displayed points per natural point of the picture.
  double factor = 1;
  // The factor at which the whole picture fits the container, never above 1.
  double fitFactor = 1;

  // Half a point of slack on each axis.
  bool fits() const { return picture.width <= container.width + 0.5 && picture.height <= container.height + 0.5; }

  bool operator==(const PictureLayout&) const = default;
};

}  // namespace quorvel
