#pragma once
// What one annotation draws. Payloads keep what they are given, unchecked and unclamped: a document
// read from disk may hold any value, and the editor and the renderer cope with each.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Markup/Document/MarkupColor.h"
#include "Markup/Document/MarkupShapeKind.h"
#include "Markup/Geometry/MarkupPoint.h"
#include "Markup/Geometry/MarkupRect.h"

namespace quorvel {

struct MarkupArrow {
  MarkupPoint from;  // the tail
  MarkupPoint to;    // the head, where the arrowhead is drawn
  MarkupColor color = MarkupColor::red;
  double width = 0;

  bool operator==(const MarkupArrow&) const = default;
};

struct MarkupBox {
  MarkupRect rect;
  MarkupColor color = MarkupColor::red;
  double width = 0;  // of the outline

  bool operator==(const MarkupBox&) const = default;
};

struct MarkupText {
  MarkupPoint origin;  // the top-left corner of the text's frame
  std::string text;    // may hold line breaks
  MarkupColor color = MarkupColor::red;
  double size = 0;  // font size in picture pixels

  bool operator==(const MarkupText&) const = default;
};

struct MarkupHighlight {
  std::vector<MarkupPoint> points;
  MarkupColor color = MarkupColor::yellow;
  double width = 0;

  bool operator==(const MarkupHighlight&) const = default;
};

struct MarkupPixelate {
  MarkupRect rect;
  std::int64_t block = 0;  // edge of one mosaic block in pixels

  bool operator==(const MarkupPixelate&) const = default;
};

struct MarkupShape {
  std::variant<MarkupArrow, MarkupBox, MarkupText, MarkupHighlight, MarkupPixelate> value;

  MarkupShapeKind kind() const { return static_cast<MarkupShapeKind>(value.index()); }

  bool operator==(const MarkupShape&) const = default;
};

}  // namespace quorvel
