#pragma once
// What one capture records and how: whose sound, how the capture device is composed, where the samples
// go and how long to wait for what. Nonsensical numbers are never refused here; they are absorbed where
// they are used, so a configuration cannot make a start fail by itself.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "AudioFiles/PCMFormat.h"
#include "Capture/AggregateComposition.h"
#include "Capture/CaptureSource.h"

namespace quorvel {

class CaptureSampleSink;

// How the tapped processes sound to the person while the tap is read.
enum class TapMuteBehavior { unmuted, muted, mutedWhenTapped };

struct CaptureConfiguration {
  static constexpr double defaultRingSeconds = 30.0;
  static constexpr std::int64_t maximumRingFrames = std::int64_t{1} << 25;
  static constexpr double defaultDrainInterval = 0.05;
  static constexpr double defaultPermissionTimeout = 120.0;
  static constexpr double defaultSilenceWarningAfter = 3.0;

  CaptureSource source;
  AggregateComposition composition = AggregateComposition::tapOnly;
  TapMuteBehavior mute = TapMuteBehavior::unmuted;
  bool mono = false;
  // The sound file written when there is no sink.
  std::filesystem::path outputURL;
  PCMBitDepth bitDepth = PCMBitDepth::float32;
  double ringSeconds = defaultRingSeconds;
  double drainInterval = defaultDrainInterval;
  double permissionTimeout = defaultPermissionTimeout;
  double silenceWarningAfter = defaultSilenceWarningAfter;
  // When set, it receives the samples and timing marks and no file is written.
  std::shared_ptr<CaptureSampleSink> sink;

  // Frames to ask of the sample ring: `ringSeconds` of audio, at least four of the largest IO buffers
  // so that a late writer survives a burst, never below 4096 or above maximumRingFrames.
  std::int64_t ringFrameRequest(double sampleRate, std::int64_t largestBuffer) const;
};

inline constexpr TapMuteBehavior allTapMuteBehaviors[] = {TapMuteBehavior::unmuted, TapMuteBehavior::muted,
                                                          TapMuteBehavior::mutedWhenTapped};

}  // namespace quorvel
