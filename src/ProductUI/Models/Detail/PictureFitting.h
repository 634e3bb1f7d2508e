#pragma once
// Placing a screenshot in the area that shows it: the factor at which it fits, the fixed zoom steps, the
// canvas that opens up when the zoomed picture is larger than its area, and normalised boxes on it.
#include <array>
#include <cstdint>
#include <optional>

#include "ProductUI/Models/Detail/PictureLayout.h"
#include "ProductUI/Models/Detail/PictureZoom.h"
#include "Understanding/Pictures/NormalisedRect.h"

namespace quorvel::PictureFitting {

// Ascending; none between 4 and 8.
inline constexpr std::array<double, 10> steps{0.125, 0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4, 8};

// `pixelsPerPoint` that is not a finite number above 0 counts as 1. A picture or container without
// area gives an empty layout: the container with its unusable sides as 0, the picture an empty
// rectangle at its centre, both factors 1.
PictureLayout layout(const PictureSize& pixels, const PictureSize& container, const PictureZoom& zoom,
                     double pixelsPerPoint);
// One step larger than `factor`; none from the last step (or a tenth of a percent below it) on.
std::optional<PictureZoom> zoomedIn(double factor);
// One step smaller, never below fitting; none when the picture already fits.
std::optional<PictureZoom> zoomedOut(double factor, double fitFactor);
PictureRect rect(const NormalisedRect& box, const PictureRect& picture);

// The zoom factor as a whole percentage, rounded half away from zero; 100 when the factor is not
// finite.
std::int64_t percent(double factor);

}  // namespace quorvel::PictureFitting
