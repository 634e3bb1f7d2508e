#pragma once
// Measures a text as it will be drawn, all its lines included, for frames and hit tests.
#include <string_view>

#include "Markup/Geometry/MarkupSize.h"

namespace quorvel {

class MarkupTextMeasuring {
 public:
  virtual ~MarkupTextMeasuring() = default;

  // `fontSize` in picture pixels.
  virtual MarkupSize size(std::string_view text, double fontSize) const = 0;
};

}  // namespace quorvel
