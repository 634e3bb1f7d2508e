#pragma once
// What the system object tells: the process objects, the devices and the default output.
#include <cstdint>
#include <optional>
#include <vector>

#include "AudioHardware/AudioHardware.h"
#include "AudioHardware/AudioHardwareError.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

namespace AudioSystem {

Expected<std::vector<AudioObjectID>, AudioHardwareError> processObjectIDs(AudioHardware& hardware);
// None when the server knows no program with that process ID.
Expected<std::optional<AudioObjectID>, AudioHardwareError> processObject(AudioHardware& hardware, std::int32_t pid);
Expected<std::optional<AudioObjectID>, AudioHardwareError> ownProcessObject(AudioHardware& hardware);
Expected<std::optional<AudioObjectID>, AudioHardwareError> defaultOutputDeviceID(AudioHardware& hardware);
Expected<std::vector<AudioObjectID>, AudioHardwareError> deviceIDs(AudioHardware& hardware);

}  // namespace AudioSystem

}  // namespace quorvel
