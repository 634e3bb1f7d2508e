/*
 * Keeps one window open at a time: arrived() opens it, and takeDue() closes it and counts the next
 * latency from that moment.
 */
#include "ProductServices/Library/FolderEventCoalescer.h"

namespace quorvel {

bool FolderEventCoalescer::arrived(TimePoint now) {
  if (gathering_) return false;
  if (lastTold_ && now - *lastTold_ < latency_) {
    gathering_ = true;
    return false;
  }
  lastTold_ = now;
  return true;
}

std::optional<FolderEventCoalescer::TimePoint> FolderEventCoalescer::dueAt() const {
  if (!gathering_) return std::nullopt;
  // gathering_ is set only once lastTold_ has a value, so it can be read here.
  return *lastTold_ + latency_;
}

bool FolderEventCoalescer::takeDue(TimePoint now) {
  if (!gathering_ || now < *lastTold_ + latency_) return false;
  gathering_ = false;
  lastTold_ = now;
  return true;
}

}  // namespace quorvel
