/*
 * Builds both samples once, on first use, and shares them; at 2 pixels per point the display has
 * 3024 × 1964 pixels.
 */
#include "CaptureBar/Doubles/FixedDisplayLister.h"

namespace quorvel {

const DisplayDescription& FixedDisplayLister::sampleDisplay() {
  static const DisplayDescription display(DisplayID{1}, ScreenRect{0, 0, 1512, 982}, 2, 0);
  return display;
}

const DisplayLayout& FixedDisplayLister::sampleLayout() {
  static const DisplayLayout layout{{sampleDisplay()}};
  return layout;
}

}  // namespace quorvel
