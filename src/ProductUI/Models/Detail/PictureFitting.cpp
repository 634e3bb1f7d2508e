#include "ProductUI/Models/Detail/PictureFitting.h"

#include <cmath>

#include "ProductUI/Models/Texts/WholeNumber.h"

namespace quorvel::PictureFitting {

std::int64_t percent(double factor) {
  if (!std::isfinite(factor)) return 100;
  return *WholeNumber::of(factor * 100, WholeNumber::Rounding::halfAwayFromZero);
}

}  // namespace quorvel::PictureFitting
