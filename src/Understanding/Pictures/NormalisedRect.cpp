/*
 * Checks, serialises and hashes a box given in fractions of a picture. Reading checks only the
 * JSON's shape, so a caller that needs a usable box calls the validity check afterwards.
 */
#include "Understanding/Pictures/NormalisedRect.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "QuorvelCore/HashCombine.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

bool NormalisedRect::isValid() const {
  // With x 0.5, a width of 0.5000000005 still passes, while 0.500000002 does not.
  constexpr double edgeTolerance = 1e-9;
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height) && width > 0 &&
         height > 0 && x >= 0 && y >= 0 && x + width <= 1 + edgeTolerance && y + height <= 1 + edgeTolerance;
}

void to_json(nlohmann::json& json, const NormalisedRect& rect) {
  json = {{"x", rect.x}, {"y", rect.y}, {"width", rect.width}, {"height", rect.height}};
}

// Fields are assigned one at a time, so a throw at "width" leaves x and y already overwritten.
void from_json(const nlohmann::json& json, NormalisedRect& rect) {
  JsonFields::requireObject(json, "A box");
  rect.x = JsonFields::number(json, "x");
  rect.y = JsonFields::number(json, "y");
  rect.width = JsonFields::number(json, "width");
  rect.height = JsonFields::number(json, "height");
}

}  // namespace quorvel

std::size_t std::hash<quorvel::NormalisedRect>::operator()(const quorvel::NormalisedRect& rect) const noexcept {
  std::size_t seed = 0;
  // Equality treats 0 and -0 as the same, so both must hash alike here.
  quorvel::hashCombine(seed, quorvel::hashOfNumber(rect.x));
  quorvel::hashCombine(seed, quorvel::hashOfNumber(rect.y));
  quorvel::hashCombine(seed, quorvel::hashOfNumber(rect.width));
  quorvel::hashCombine(seed, quorvel::hashOfNumber(rect.height));
  return seed;
}
