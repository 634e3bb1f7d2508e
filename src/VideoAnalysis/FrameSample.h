#pragma once
// One captured frame reduced to what the protected-content analysis needs: its status, its time and
// its picture measures.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "VideoAnalysis/FrameStatistics.h"
#include "VideoAnalysis/FrameStatus.h"

namespace quorvel {

struct FrameSample {
  FrameStatus status = FrameStatus::unknown;
  // 0 without a picture.
  std::int64_t width = 0;
  std::int64_t height = 0;
  // Seconds on the caller's timeline.
  double time = 0;
  double luminanceMean = 0;
  double luminanceStdDev = 0;
  std::int64_t uniqueColourEstimate = 0;
  bool isUniform = false;
  double blackBlockShare = 0;

  static FrameSample withoutPicture(FrameStatus status, double time);
  // The statistics' sample count is not kept.
  static FrameSample measured(FrameStatus status, double time, const FrameStatistics& statistics);

  bool hasPicture() const;
  bool isMostlyBlack() const;

  bool operator==(const FrameSample&) const = default;
};

// Every field under its name, all required when read.
void to_json(nlohmann::json& json, const FrameSample& sample);
void from_json(const nlohmann::json& json, FrameSample& sample);

}  // namespace quorvel
