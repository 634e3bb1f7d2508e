#pragma once
// A display arrangement that changes only when a test replaces it; counts every read.
#include <utility>

#include "CaptureBar/Geometry/DisplayListing.h"

namespace quorvel {

class FixedDisplayLister final : public DisplayListing {
 public:
  explicit FixedDisplayLister(DisplayLayout layout) : layout(std::move(layout)) {}

  // Display 1: 1512 × 982 points at the origin, 2 pixels per point, no top inset.
  static const DisplayDescription& sampleDisplay();
  // The sample display alone.
  static const DisplayLayout& sampleLayout();

  DisplayLayout currentLayout() override {
    ++readCount_;
    return layout;
  }
  int readCount() const { return readCount_; }

  DisplayLayout layout;

 private:
  int readCount_ = 0;
};

}  // namespace quorvel
