#pragma once
// Placing a screenshot in the area that shows it.
#include <cstdint>

namespace quorvel::PictureFitting {

// The zoom factor as a whole percentage, rounded half away from zero; 100 when the factor is not
// finite.
std::int64_t percent(double factor);

}  // namespace quorvel::PictureFitting
