#pragma once
// The style of the markup editor: the look it gives new annotations and the one the style controls
// show, in points, turned into picture pixels by the picture's scale. Selecting an annotation adopts
// its look, each value snapped to the nearest preset.
//
// The controls act on one kind of annotation (the "styled kind": the selected annotation's, else the
// tool's); highlighter strokes have colours of their own and pixelated areas none.
#include <optional>
#include <vector>

#include "Markup/Document/MarkupAnnotation.h"
#include "Markup/Document/MarkupColor.h"
#include "Markup/Document/MarkupShape.h"
#include "Markup/Document/MarkupShapeKind.h"
#include "Markup/Editor/MarkupStyle.h"
#include "Markup/Editor/MarkupTextSize.h"
#include "Markup/Editor/MarkupWeight.h"
#include "Markup/Geometry/MarkupRect.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class MarkupStyleSet {
 public:
  // A scale of zero or less counts as 1.
  MarkupStyleSet(double pictureScale, const Observers& observers);

  // Observed.
  const MarkupStyle& style() const { return style_; }

  static std::vector<MarkupColor> colorChoices(std::optional<MarkupShapeKind> kind);
  std::optional<MarkupColor> currentColor(std::optional<MarkupShapeKind> kind) const;
  static bool choosesWeight(std::optional<MarkupShapeKind> kind);
  static bool choosesTextSize(std::optional<MarkupShapeKind> kind);

  // False, changing nothing, for a colour the kind does not offer.
  bool setColor(std::optional<MarkupShapeKind> kind, MarkupColor color);
  void setWeight(MarkupWeight weight);
  void setTextSize(MarkupTextSize size);
  void set(const MarkupStyle& style);
  // The style one step heavier or lighter: the text size for texts, else the weight.
  MarkupStyle stepped(MarkupShapeKind kind, bool heavier) const;
  void adopt(const MarkupAnnotation& annotation);

  // The shape with the style's colour and size; a pixelated area gets the style's block.
  MarkupShape shaped(MarkupShape shape) const;
  MarkupPixelate pixelate(const MarkupRect& rect) const;
  // A new annotation of the shape, in the style.
  MarkupAnnotation newAnnotation(MarkupShape shape) const;

 private:
  const double scale_;
  const Observers& observers_;
  MarkupStyle style_{MarkupColor::red, MarkupColor::yellow, MarkupWeight::regular, MarkupTextSize::medium};
};

}  // namespace quorvel
