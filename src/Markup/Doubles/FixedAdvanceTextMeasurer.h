#pragma once
// Measures every character alike: a fixed advance and line height per unit of font size.
#include "Markup/Document/MarkupTextMeasuring.h"

namespace quorvel {

class FixedAdvanceTextMeasurer final : public MarkupTextMeasuring {
 public:
  FixedAdvanceTextMeasurer(double advance, double lineHeight) : advance(advance), lineHeight(lineHeight) {}

  // Lines end at each line feed, empty ones included; the widest line gives the width.
  MarkupSize size(std::string_view text, double fontSize) const override;

  double advance;
  double lineHeight;
};

}  // namespace quorvel
