/*
 * Holds the source being tapped and answers whether any of it sounds now. Questions work on a
 * copy, so replace() does not wait for the sound server.
 */
#include "Capture/CaptureSourceBox.h"

#include <algorithm>

#include "AudioHardware/AudioObject.h"
#include "AudioHardware/AudioSystem.h"

namespace quorvel {
namespace {

bool playsOutput(AudioHardware& hardware, AudioObjectID process) {
  const auto running =
      AudioObject(hardware, process).propertyValue<std::uint32_t>(AudioProperty::processIsRunningOutput);
  return running && *running != 0;
}

}  // namespace

CaptureSource CaptureSourceBox::current() const {
  const std::lock_guard lock(mutex_);
  return source_;
}

void CaptureSourceBox::replace(CaptureSource source) {
  const std::lock_guard lock(mutex_);
  source_ = std::move(source);
}

// `own` matters for a system mix alone; listed processes are asked whoever they are.
bool CaptureSourceBox::isPlaying(AudioHardware& hardware, std::optional<AudioObjectID> own) const {
  const CaptureSource source = current();
  if (source.kind == CaptureSource::Kind::processes) {
    return std::ranges::any_of(source.objects, [&](AudioObjectID process) { return playsOutput(hardware, process); });
  }
  const auto processes = AudioSystem::processObjectIDs(hardware);
  if (!processes) return false;
  return std::ranges::any_of(*processes, [&](AudioObjectID process) {
    // An absent `own` equals no process, so nothing is left out for it. The server is asked last,
    // just for processes that pass both comparisons.
    return process != own && std::ranges::find(source.objects, process) == source.objects.end() &&
           playsOutput(hardware, process);
  });
}

}  // namespace quorvel
