#pragma once
// What one scan of a movie's shown text found, with the counts of how its frames were handled.
#include <cstdint>

#include "Understanding/Text/ShownText.h"

namespace quorvel {

struct ScreenTextScan {
  OnScreenText text;
  // Frames delivered by the frame reader; after a whole scan the sum of the three counts below.
  std::int64_t framesChecked = 0;
  // Frames whose text was read.
  std::int64_t framesRecognised = 0;
  // Frames left out because their picture had not changed since the last frame read.
  std::int64_t framesUnchanged = 0;
  // Frames that had changed but came too soon after the last frame read.
  std::int64_t framesTooSoon = 0;

  bool operator==(const ScreenTextScan&) const = default;
};

}  // namespace quorvel
