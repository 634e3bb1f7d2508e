#pragma once
// One annotation of a document, and all the geometry the editor asks of it: its frame, its handles,
// moving, handle drags, keyboard resizing and hit testing. Positions these operations make are
// rounded to hundredths of a pixel; every field they do not name stays as it was, the id included.
#include <optional>
#include <vector>

#include "Markup/Document/MarkupShape.h"
#include "Markup/Geometry/MarkupDirection.h"
#include "Markup/Geometry/MarkupHandle.h"
#include "Markup/Geometry/MarkupRect.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

class MarkupTextMeasuring;

struct MarkupAnnotation {
  Uuid id;
  MarkupShape shape;

  // The rectangle of selection outlines and keyboard moves, without stroke widths.
  MarkupRect frame(const MarkupTextMeasuring& measurer) const;
  MarkupAnnotation moved(double dx, double dy) const;
  // Arrows have tail and head; boxes and pixelate areas the eight rectangle handles; others none.
  std::vector<MarkupHandle> handles() const;
  std::optional<MarkupPoint> point(MarkupHandle handle) const;
  // No minimum size applies; a handle the shape lacks changes nothing.
  MarkupAnnotation dragging(MarkupHandle handle, const MarkupPoint& to) const;
  // None for texts, which the keyboard does not resize.
  std::optional<MarkupAnnotation> resized(MarkupDirection direction, double amount) const;
  // Within `slop` pixels of what the shape shows: a box only by its outline band.
  bool isHit(const MarkupPoint& point, double slop, const MarkupTextMeasuring& measurer) const;

  bool operator==(const MarkupAnnotation&) const = default;
};

}  // namespace quorvel
