/*
 * Gathers the facts about a device from the sound server, one property request after another.
 * Properties a device may lack are asked about first and leave a default or an empty result when
 * missing; the others are read outright, and a failure there fails the whole read. Stream counts
 * are worked out from the byte size of the stream list, and channel counts are picked out of the
 * raw bytes of a buffer layout.
 */
#include "AudioHardware/AudioDeviceInfo.h"

#include <cmath>
#include <cstring>

#include "AudioHardware/AudioObject.h"

namespace quorvel {

std::optional<std::pair<std::uint32_t, std::uint32_t>> AudioDeviceInfo::frameSizeRange(AudioValueRange range) {
  // Converting a double that does not fit into an unsigned integer is undefined, so NaN,
  // infinities, negative values and values past 32 bits are turned away before the casts.
  if (!std::isfinite(range.minimum) || !std::isfinite(range.maximum) || !(range.minimum >= 0) ||
      !(range.minimum <= range.maximum) || !(range.maximum <= 4294967295.0)) {
    return std::nullopt;
  }
  // Rounding goes inward to stay within the stated range: 14.5 to 4096.7 gives 15 to 4096. A range
  // of 10.2 to 10.8 gives 11 and 10, holds no whole frame count and so yields none.
  const double lower = std::ceil(range.minimum);
  const double upper = std::floor(range.maximum);
  if (upper < lower) return std::nullopt;
  return std::pair(static_cast<std::uint32_t>(lower), static_cast<std::uint32_t>(upper));
}

Expected<AudioDeviceInfo, AudioHardwareError> AudioDeviceInfo::read(AudioHardware& hardware, AudioObjectID id) {
  const AudioObject device(hardware, id);
  AudioDeviceInfo info{.id = id};
  auto uid = device.propertyString(AudioProperty::deviceUID);
  if (!uid) return unexpected(uid.error());
  info.uid = uid->value_or("");
  if (device.hasProperty(AudioProperty::name)) {
    auto name = device.propertyString(AudioProperty::name);
    if (!name) return unexpected(name.error());
    info.name = name->value_or("");
  }
  auto rate = device.propertyValue<double>(AudioProperty::nominalSampleRate);
  if (!rate) return unexpected(rate.error());
  info.nominalSampleRate = *rate;
  auto frames = device.propertyValue<std::uint32_t>(AudioProperty::bufferFrameSize);
  if (!frames) return unexpected(frames.error());
  info.bufferFrameSize = *frames;
  if (device.hasProperty(AudioProperty::bufferFrameSizeRange)) {
    auto range = device.propertyValue<AudioValueRange>(AudioProperty::bufferFrameSizeRange);
    if (!range) return unexpected(range.error());
    // An unusable range leaves the field empty without failing the read.
    info.bufferFrameSizeRange = frameSizeRange(*range);
  }
  auto alive = device.propertyValue<std::uint32_t>(AudioProperty::deviceIsAlive);
  if (!alive) return unexpected(alive.error());
  info.isAlive = *alive != 0;
  for (const auto& [scope, flag] : {std::pair{AudioObjects::inputScope, &info.hasInputStreams},
                                    std::pair{AudioObjects::outputScope, &info.hasOutputStreams}}) {
    if (!device.hasProperty(AudioProperty::streams, scope)) continue;
    // Only the list's size is needed: an entry takes 4 bytes, so 4 or more mean at least one
    // stream.
    auto size = device.propertyDataSize(AudioProperty::streams, scope);
    if (!size) return unexpected(size.error());
    *flag = *size >= 4;
  }
  return info;
}

Expected<std::int64_t, AudioHardwareError> AudioDeviceInfo::streamCount(AudioHardware& hardware, AudioObjectID id,
                                                                        std::uint32_t scope) {
  const AudioObject device(hardware, id);
  if (!device.hasProperty(AudioProperty::streams, scope)) return 0;
  auto size = device.propertyDataSize(AudioProperty::streams, scope);
  if (!size) return unexpected(size.error());
  // Four bytes per stream, so 12 bytes are 3 streams.
  return *size / 4;
}

Expected<std::vector<std::uint32_t>, AudioHardwareError> AudioDeviceInfo::streamConfiguration(AudioHardware& hardware,
                                                                                              AudioObjectID id,
                                                                                              std::uint32_t scope) {
  const AudioObject device(hardware, id);
  if (!device.hasProperty(AudioProperty::streamConfiguration, scope)) return std::vector<std::uint32_t>();
  auto bytes = device.propertyArray<std::byte>(AudioProperty::streamConfiguration, scope);
  if (!bytes) return unexpected(bytes.error());
  constexpr std::size_t oneBuffer = streamConfigurationHeaderSize + sizeof(AudioStreamBufferEntry);
  // Below 8 + 16 = 24 bytes there is no whole entry, and with fewer than 8 the subtraction below
  // would wrap around.
  if (bytes->size() < oneBuffer) return std::vector<std::uint32_t>();
  std::uint32_t count = 0;
  std::memcpy(&count, bytes->data(), sizeof count);
  // The stated count is limited to the entries that arrived: 56 bytes hold (56 - 8) / 16 = 3, so a
  // count of 5 still reads only 3.
  const std::size_t fitting = (bytes->size() - streamConfigurationHeaderSize) / sizeof(AudioStreamBufferEntry);
  std::vector<std::uint32_t> channels;
  for (std::size_t index = 0; index < std::min<std::size_t>(count, fitting); ++index) {
    AudioStreamBufferEntry entry;
    std::memcpy(&entry, bytes->data() + streamConfigurationHeaderSize + index * sizeof entry, sizeof entry);
    channels.push_back(entry.channelCount);
  }
  return channels;
}

}  // namespace quorvel
