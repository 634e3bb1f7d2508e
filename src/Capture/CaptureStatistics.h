#pragma once
// What a capture did, as one record: made at any time while it runs, and once more when it ends.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Capture/ProcessCPUMeter.h"

namespace quorvel {

struct CaptureStatistics {
  std::int64_t framesCaptured = 0;
  std::int64_t framesWritten = 0;
  std::int64_t callbackCount = 0;
  std::int64_t discontinuityCount = 0;
  std::int64_t totalGapFrames = 0;
  std::uint64_t droppedFrames = 0;
  std::uint64_t overrunCount = 0;
  std::uint64_t overloadCount = 0;
  double tapSampleRate = 0;
  std::int64_t tapChannelCount = 0;
  bool tapIsInterleaved = true;
  std::uint32_t aggregateBufferFrameSize = 0;
  std::string composition = "tapOnly";
  double duration = 0;
  float peak = 0;
  float rms = 0;
  std::vector<float> perMinuteRMS;
  std::optional<CPUUsage> cpu;
  double permissionWaitSeconds = 0;
  bool silentWhileSourceRunning = false;
  // "running" while the capture runs; afterwards why it ended.
  std::string stopReason = "running";
  std::string outputPath;
  std::int64_t timelineMarkCount = 0;
  std::uint64_t timelineMarksDropped = 0;
  std::uint64_t hostTimeFallbackCount = 0;
  std::optional<double> driftPPM;
  std::optional<double> maxHostTimeStepErrorTicks;

  // The record of a capture that has not run: every count 0, nothing absent filled in.
  static CaptureStatistics zero(std::string outputPath);

  bool hasNoDroppedBuffers() const {
    return discontinuityCount == 0 && droppedFrames == 0 && overrunCount == 0 && overloadCount == 0;
  }

  bool operator==(const CaptureStatistics&) const = default;
};

// Keys in field order; the three optional values only when present.
void to_json(nlohmann::ordered_json& json, const CaptureStatistics& statistics);
// The three newest counters read as 0 when missing; any other missing key or wrong type throws.
void from_json(const nlohmann::json& json, CaptureStatistics& statistics);

}  // namespace quorvel
