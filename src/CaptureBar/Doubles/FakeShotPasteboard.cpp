/*
 * Reads `accepts` after the probe has run, so a probe can still change the answer.
 */
#include "CaptureBar/Doubles/FakeShotPasteboard.h"

#include <utility>

namespace quorvel {

bool FakeShotPasteboard::copy(std::shared_ptr<const ShotPicture> picture) {
  if (onCopy) onCopy(picture);
  if (accepts) pictures_.push_back(std::move(picture));
  return accepts;
}

}  // namespace quorvel
