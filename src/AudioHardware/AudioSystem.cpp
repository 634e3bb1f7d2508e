/*
 * Answers questions about the whole sound server by reading properties of the system object
 * through AudioObject. Lists come back as read, while single ids pass through known, so callers
 * never meet the unknown id as a value.
 */
#include "AudioHardware/AudioSystem.h"

#include <unistd.h>

#include "AudioHardware/AudioObject.h"

namespace quorvel {
namespace {

// Separates "no such object" from a failed read: the unknown id becomes none, and errors are
// returned before this is called.
std::optional<AudioObjectID> known(AudioObjectID id) {
  return id == AudioObjects::unknown ? std::nullopt : std::optional(id);
}

}  // namespace

namespace AudioSystem {

Expected<std::vector<AudioObjectID>, AudioHardwareError> processObjectIDs(AudioHardware& hardware) {
  return AudioObject(hardware, AudioObjects::systemObject)
      .propertyArray<AudioObjectID>(AudioProperty::processObjectList);
}

Expected<std::optional<AudioObjectID>, AudioHardwareError> processObject(AudioHardware& hardware, std::int32_t pid) {
  // The process ID travels as the qualifier and must stay an std::int32_t, as its 4 raw bytes are
  // what is sent.
  auto id = AudioObject(hardware, AudioObjects::systemObject)
                .propertyValue<AudioObjectID>(AudioProperty::translatePIDToProcessObject, AudioObjects::globalScope,
                                              AudioObjects::mainElement, pid);
  if (!id) return unexpected(id.error());
  return known(*id);
}

Expected<std::optional<AudioObjectID>, AudioHardwareError> ownProcessObject(AudioHardware& hardware) {
  return processObject(hardware, static_cast<std::int32_t>(::getpid()));
}

Expected<std::optional<AudioObjectID>, AudioHardwareError> defaultOutputDeviceID(AudioHardware& hardware) {
  auto id = AudioObject(hardware, AudioObjects::systemObject)
                .propertyValue<AudioObjectID>(AudioProperty::defaultOutputDevice);
  // Without a default device the read can still succeed with the unknown id, which then becomes
  // none.
  if (!id) return unexpected(id.error());
  return known(*id);
}

Expected<std::vector<AudioObjectID>, AudioHardwareError> deviceIDs(AudioHardware& hardware) {
  return AudioObject(hardware, AudioObjects::systemObject).propertyArray<AudioObjectID>(AudioProperty::devices);
}

}  // namespace AudioSystem

}  // namespace quorvel
