#pragma once
// A primary display 1440 × 900 at scale 2 and, to its right and 100 points higher up, a second
// display 1920 × 1080 at scale 1. In the quartzGlobal space the second one spans (1440, -280) to
// (3360, 800).
#include "CaptureBar/Geometry/DisplayLayout.h"
#include "GeometryPrinting.h"

namespace quorvel::testing {

inline DisplayDescription primaryDisplay() { return {DisplayID{1}, {0, 0, 1440, 900}, 2, 0}; }
inline DisplayDescription secondDisplay() { return {DisplayID{2}, {1440, 100, 1920, 1080}, 1, 0}; }
inline DisplayLayout twoDisplays() { return {{primaryDisplay(), secondDisplay()}}; }

}  // namespace quorvel::testing
