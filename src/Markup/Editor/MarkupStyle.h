#pragma once
// The look new annotations get, and the one the style controls show. No default of its own: the
// editor starts every picture from its own.
#include "Markup/Document/MarkupColor.h"
#include "Markup/Editor/MarkupTextSize.h"
#include "Markup/Editor/MarkupWeight.h"

namespace quorvel {

struct MarkupStyle {
  // Arrows, boxes and texts.
  MarkupColor color;
  MarkupColor highlighterColor;
  MarkupWeight weight;
  MarkupTextSize textSize;

  bool operator==(const MarkupStyle&) const = default;
};

}  // namespace quorvel
