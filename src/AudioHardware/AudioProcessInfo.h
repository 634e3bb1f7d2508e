#pragma once
// One program that has a client on the sound server, and whether it plays or records right now.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AudioHardware/AudioHardware.h"
#include "AudioHardware/AudioHardwareError.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

struct AudioProcessInfo {
  AudioObjectID objectID = AudioObjects::unknown;
  // 0 when the server does not know it.
  std::int32_t pid = 0;
  std::optional<std::string> bundleID{};
  bool isRunning = false;
  bool isRunningInput = false;
  bool isRunningOutput = false;

  static Expected<AudioProcessInfo, AudioHardwareError> read(AudioHardware& hardware, AudioObjectID id);
  // Every process object in list order; one that vanishes while it is read is left out.
  static Expected<std::vector<AudioProcessInfo>, AudioHardwareError> readAll(AudioHardware& hardware);

  bool operator==(const AudioProcessInfo&) const = default;
};

}  // namespace quorvel
