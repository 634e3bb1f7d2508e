#pragma once
// Counts the calls that would keep the computer awake. For one thread.
#include "CaptureBar/Series/SeriesWakefulness.h"

namespace quorvel {

class CountingWakefulness final : public SeriesWakefulness {
 public:
  void begin() override { ++begun_; }
  void end() override { ++ended_; }

  int begun() const { return begun_; }
  int ended() const { return ended_; }
  // More begin() than end() calls were made.
  bool isHeld() const { return begun_ > ended_; }

 private:
  int begun_ = 0;
  int ended_ = 0;
};

}  // namespace quorvel
