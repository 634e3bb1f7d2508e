#pragma once
// The arrangement of the attached displays, read at every presentation of the capture bar.
#include "CaptureBar/Geometry/DisplayLayout.h"

namespace quorvel {

class DisplayListing {
 public:
  virtual ~DisplayListing() = default;

  virtual DisplayLayout currentLayout() = 0;
};

}  // namespace quorvel
