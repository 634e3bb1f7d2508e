#pragma once
// A rectangle in picture pixels: x, y is the top-left corner. Nothing is normalised on construction, so
// a width may be negative and any field may be NaN; each operation says how it treats them.
#include <optional>
#include <span>

#include "Markup/Geometry/MarkupPoint.h"
#include "Markup/Geometry/MarkupSize.h"

namespace quorvel {

struct MarkupRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  // The normalised rectangle spanned by two corners.
  static MarkupRect spanning(const MarkupPoint& from, const MarkupPoint& to);
  // The smallest rectangle holding the points; none for no points. A later point's NaN is passed over.
  static std::optional<MarkupRect> bounding(std::span<const MarkupPoint> points);

  double minX() const { return x; }
  double minY() const { return y; }
  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  double midX() const { return x + width * 0.5; }
  double midY() const { return y + height * 0.5; }
  MarkupPoint origin() const { return {x, y}; }
  MarkupSize size() const { return {width, height}; }
  MarkupPoint center() const { return {midX(), midY()}; }

  // A NaN side does not make a rectangle empty.
  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool isFinite() const;
  // Edges included; false whenever a coordinate is NaN.
  bool contains(const MarkupPoint& point) const;
  MarkupRect offset(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
  // Each side moved out by `amount` (in for a negative one) about the same centre, never below 0.
  MarkupRect expanded(double amount) const;
  // Shifted as little as possible into `bounds`; one larger than the bounds lands on their left or top.
  MarkupRect moved(const MarkupRect& bounds) const;
  MarkupRect united(const MarkupRect& other) const;
  // None when the two only touch or do not meet.
  std::optional<MarkupRect> intersection(const MarkupRect& other) const;
  MarkupRect integral() const;
  // The edges rounded to hundredths, then normalised.
  MarkupRect tidy() const;
  // Both axes overlap with a positive extent; touching edges do not count.
  bool overlaps(const MarkupRect& other) const;

  bool operator==(const MarkupRect&) const = default;
};

}  // namespace quorvel
