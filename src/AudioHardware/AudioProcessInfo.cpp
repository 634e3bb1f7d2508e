/*
 * Builds snapshots of the sound server's process objects by reading their properties one after
 * another through AudioObject. A snapshot is not atomic, so its flags may stem from slightly
 * different moments. readAll takes the id list from AudioSystem and calls read for each id.
 */
#include "AudioHardware/AudioProcessInfo.h"

#include "AudioHardware/AudioObject.h"
#include "AudioHardware/AudioSystem.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
// All or nothing: the first property that fails ends the read with its error. A missing bundle ID
// is no failure and stays none.
Expected<AudioProcessInfo, AudioHardwareError> AudioProcessInfo::read(AudioHardware& hardware, AudioObjectID id) {
  const AudioObject process(hardware, id);
  AudioProcessInfo info{.objectID = id};
  auto pid = process.propertyValue<std::int32_t>(AudioProperty::processPID);
  if (!pid) return unexpected(pid.error());
  info.pid = *pid;
  auto bundle = process.propertyString(AudioProperty::processBundleID);
  if (!bundle) return unexpected(bundle.error());
  info.bundleID = *bundle;
  // Pairs each selector with the member it fills; the server's number becomes true for anything
  // but zero.
  for (const auto& [selector, flag] : {std::pair{AudioProperty::processIsRunning, &info.isRunning},
                                       std::pair{AudioProperty::processIsRunningInput, &info.isRunningInput},
                                       std::pair{AudioProperty::processIsRunningOutput, &info.isRunningOutput}}) {
    auto value = process.propertyValue<std::uint32_t>(selector);
    if (!value) return unexpected(value.error());
    *flag = *value != 0;
  }
  return info;
}

Expected<std::vector<AudioProcessInfo>, AudioHardwareError> AudioProcessInfo::readAll(AudioHardware& hardware) {
  auto ids = AudioSystem::processObjectIDs(hardware);
  if (!ids) return unexpected(ids.error());
  std::vector<AudioProcessInfo> processes;
  for (AudioObjectID id : *ids) {
    auto info = read(hardware, id);
    if (info) {
      processes.push_back(std::move(*info));
      continue;
    }
    // The list may be out of date by now, so these two statuses mean a process that has gone and
    // is skipped. Any other error ends the whole call and drops what was collected.
    const AudioStatus status = info.error().status;
    if (status != AudioStatusCode::unknownProperty && status != AudioStatusCode::badObject) {
      return unexpected(info.error());
    }
    QuorvelCore::logger("AudioHardware")
        ->debug("process object {} vanished while reading it: {}", id, info.error().fourCharCode());
  }
  return processes;
}

}  // namespace quorvel
