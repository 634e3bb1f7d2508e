#pragma once
// What the capture bar asks of the series feature when the person confirms a series.
#include "CaptureBar/Choices/ScreenshotTarget.h"
#include "CaptureBar/Series/SeriesInterval.h"

namespace quorvel {

struct SeriesRequest {
  ScreenshotTarget target;
  SeriesInterval interval = SeriesInterval::oneSecond;

  bool operator==(const SeriesRequest&) const = default;
};

}  // namespace quorvel
