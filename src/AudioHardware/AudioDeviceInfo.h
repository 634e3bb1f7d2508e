#pragma once
// The facts the capture engine needs about one sound device.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AudioHardware/AudioHardware.h"
#include "AudioHardware/AudioHardwareError.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

struct AudioDeviceInfo {
  AudioObjectID id = AudioObjects::unknown;
  // Empty when the device gives no identifier.
  std::string uid{};
  std::string name{};
  double nominalSampleRate = 0;
  std::uint32_t bufferFrameSize = 0;
  // Closed range, whole frames.
  std::optional<std::pair<std::uint32_t, std::uint32_t>> bufferFrameSizeRange{};
  bool isAlive = false;
  bool hasInputStreams = false;
  bool hasOutputStreams = false;

  // Reads every field, in declaration order; the first error ends the read.
  static Expected<AudioDeviceInfo, AudioHardwareError> read(AudioHardware& hardware, AudioObjectID id);
  static Expected<std::int64_t, AudioHardwareError> streamCount(AudioHardware& hardware, AudioObjectID id,
                                                                std::uint32_t scope);
  // The channel count of each buffer of the device's streams in that scope.
  static Expected<std::vector<std::uint32_t>, AudioHardwareError> streamConfiguration(AudioHardware& hardware,
                                                                                      AudioObjectID id,
                                                                                      std::uint32_t scope);
  // Whole frames within the range as stated; none for a range that is not one.
  static std::optional<std::pair<std::uint32_t, std::uint32_t>> frameSizeRange(AudioValueRange range);

  bool operator==(const AudioDeviceInfo&) const = default;
};

}  // namespace quorvel
