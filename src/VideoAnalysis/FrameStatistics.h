#pragma once
// The measures of one picture that tell live picture from uniform, blank or mostly black picture.
#include <cstdint>

namespace quorvel {

struct FrameStatistics {
  // The whole picture, not the sampled area.
  std::int64_t width = 0;
  std::int64_t height = 0;
  // Of the sampled luminances, each 0...1; the deviation is the population one.
  double luminanceMean = 0;
  double luminanceStdDev = 0;
  // Distinct 15-bit colour keys among the samples.
  std::int64_t uniqueColourEstimate = 0;
  bool isUniform = false;
  // Points read; those inside an excluded rectangle are not.
  std::int64_t sampleCount = 0;
  // The largest all-black rectangle of blocks over the number of blocks, 0...1.
  double blackBlockShare = 0;

  bool operator==(const FrameStatistics&) const = default;
};

}  // namespace quorvel
