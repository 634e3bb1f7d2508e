#pragma once
// Still pictures of the displays, taken while an area is being chosen, from which the magnifier reads
// the pixels around the pointer.
#include <optional>
#include <vector>

#include "CaptureBar/Geometry/DisplayLayout.h"
#include "CaptureBar/Geometry/Magnifier.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class ScreenPixelReading {
 public:
  virtual ~ScreenPixelReading() = default;

  // Returns once stills of these displays are held.
  virtual Task<void> freeze(std::vector<DisplayDescription> displays) = 0;
  // None when no still covers the magnifier's display.
  virtual std::optional<MagnifiedPixels> pixels(const Magnifier& magnifier) = 0;
  // Releases the stills.
  virtual void discard() = 0;
};

}  // namespace quorvel
