#pragma once
// The outcome of one screenshot taken through the shot pipeline, with how long each step took.
#include "CaptureBar/Shots/SavedShot.h"

namespace quorvel {

// Milliseconds on the continuous clock.
struct ShotTimings {
  // From the confirmation to the start of the pipeline.
  double beforeCapture = 0;
  // From the start of the pipeline to the captured picture.
  double capture = 0;
  // From the confirmation to the end of the clipboard copy; the budget is ShotPipeline::clipboardBudget.
  double toPasteboard = 0;
  // Encoding and writing, on the shot queue.
  double encoding = 0;
  double file = 0;
  // From the confirmation to the sink's return.
  double total = 0;

  bool operator==(const ShotTimings&) const = default;
};

struct ShotResult {
  SavedShot saved;
  // The picture is on the clipboard.
  bool copied = false;
  ShotTimings timings;

  bool operator==(const ShotResult&) const = default;
};

}  // namespace quorvel
