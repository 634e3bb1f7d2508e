#pragma once
// Hands a confirmed series over to the series feature. Returns once the feature has taken the request
// over; a request that arrives while a series is under way is dropped there, so nothing comes back.
#include "CaptureBar/Series/SeriesRequest.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class SeriesLaunching {
 public:
  virtual ~SeriesLaunching() = default;

  virtual Task<void> launch(SeriesRequest request) = 0;
};

}  // namespace quorvel
