/*
 * Without detectable repeat, a release and a press both stamped 500 are a repeat: the press is
 * refused, yet the key is marked held again.
 */
#include "ProductServices/Keys/KeyRepeatFilter.h"

namespace quorvel {

bool KeyRepeatFilter::pressCounts(std::uint8_t keycode, std::uint32_t time) {
  const bool repeatedAfterRelease =
      !detectableRepeat_ && lastRelease_ && lastRelease_->keycode == keycode && lastRelease_->time == time;
  lastRelease_.reset();
  const bool wasUp = held_.insert(keycode).second;
  return wasUp && !repeatedAfterRelease;
}

void KeyRepeatFilter::released(std::uint8_t keycode, std::uint32_t time) {
  held_.erase(keycode);
  lastRelease_ = Release{keycode, time};
}

}  // namespace quorvel
