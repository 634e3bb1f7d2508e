/*
 * Presents a server snapshot as numbered objects with properties, and compares two snapshots. The
 * system object, processes and devices are answered by answer, which hasProperty and changes build
 * on, so a property added there also becomes visible to hasProperty. Devices take their ID from
 * the server's index, while processes are numbered by learn, the only step here that alters state.
 * A snapshot must therefore be learned before it is queried or compared, or its new processes are
 * left out.
 */
#include "AudioHardware/Live/ServerSnapshot.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <type_traits>

namespace quorvel {
namespace {

using Kind = ServerObjects::Kind;

// Copies the value's bytes as they lie in memory, so the type passed in decides the size a reader
// sees.
template <class T>
ServerObjects::Answer valueOf(const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::vector<std::byte> bytes(sizeof(T));
  std::memcpy(bytes.data(), &value, sizeof(T));
  return bytes;
}

// Copied as a range, not with memcpy: an empty list's data() may be null, which memcpy may not be given
// even for no bytes.
ServerObjects::Answer idsOf(const std::vector<AudioObjectID>& ids) {
  const std::span<const std::byte> bytes = std::as_bytes(std::span(ids));
  return std::vector<std::byte>(bytes.begin(), bytes.end());
}

// An object ID keeps its kind in the top four bits and its index in the other 28: 0x20000003 is
// kind 2, index 3.
Kind kindOf(AudioObjectID object) { return static_cast<Kind>(object >> 28); }
std::uint32_t indexOf(AudioObjectID object) { return object & 0x0FFFFFFF; }

// The result points into the snapshot and is valid only as long as that is unchanged. It is null
// for other kinds and for devices that are gone.
const ServerSnapshot::Device* deviceOf(const ServerSnapshot& snapshot, AudioObjectID object) {
  const Kind kind = kindOf(object);
  if (kind != Kind::sink && kind != Kind::source) return nullptr;
  const auto& devices = kind == Kind::sink ? snapshot.sinks : snapshot.sources;
  const auto found = std::find_if(devices.begin(), devices.end(), [&](const ServerSnapshot::Device& device) {
    return device.index == indexOf(object);
  });
  return found == devices.end() ? nullptr : &*found;
}

// The scope a device's streams live in: a sink plays, a source records.
std::uint32_t streamScopeOf(AudioObjectID object) {
  return kindOf(object) == Kind::sink ? AudioObjects::outputScope : AudioObjects::inputScope;
}

// The first argument is the scope asked for, the second the device's own. A sink's streams are
// thus found under the output, global and wildcard scopes, but not under input.
bool inScope(std::uint32_t scope, std::uint32_t wanted) {
  return scope == wanted || scope == AudioObjects::globalScope || scope == AudioObjects::wildcard;
}

}  // namespace

void ServerObjects::learn(const ServerSnapshot& snapshot) {
  for (const ServerSnapshot::Client& client : snapshot.clients) {
    // A known pid keeps its number and a new one gets the next, starting at 1. Entries are not
    // removed here, so a process keeps its object ID while its clients come and go between
    // snapshots.
    numbers_.try_emplace(client.pid, static_cast<std::uint32_t>(numbers_.size() + 1));
  }
}

std::optional<AudioObjectID> ServerObjects::processOf(std::int32_t pid) const {
  const auto found = numbers_.find(pid);
  if (found == numbers_.end()) return std::nullopt;
  return objectID(Kind::process, found->second);
}

// Clients with the same pid are merged into one process. Streams name only their client, so
// processOfClient leads from there to the process whose flags they set.
std::map<AudioObjectID, ServerObjects::ProcessState> ServerObjects::processes(const ServerSnapshot& snapshot) const {
  std::map<AudioObjectID, ProcessState> found;
  std::map<std::uint32_t, AudioObjectID> processOfClient;
  for (const ServerSnapshot::Client& client : snapshot.clients) {
    const auto id = processOf(client.pid);
    if (!id) continue;
    ProcessState& state = found[*id];
    state.pid = client.pid;
    // The first client with an application ID decides; later clients of the same process do not
    // replace it.
    if (!state.bundleID && !client.applicationID.empty()) state.bundleID = client.applicationID;
    processOfClient[client.index] = *id;
  }
  const auto mark = [&](const std::vector<ServerSnapshot::Stream>& streams, bool ProcessState::*flag) {
    for (const ServerSnapshot::Stream& stream : streams) {
      const auto owner = processOfClient.find(stream.client);
      // Paused streams do not count, and streams whose client is not in the snapshot are passed
      // over. One stream that is not paused is enough to set the flag.
      if (owner != processOfClient.end() && !stream.corked) found[owner->second].*flag = true;
    }
  };
  mark(snapshot.sinkInputs, &ProcessState::runningOutput);
  mark(snapshot.sourceOutputs, &ProcessState::runningInput);
  return found;
}

bool ServerObjects::hasProperty(const ServerSnapshot& snapshot, AudioObjectID object,
                                AudioObjectPropertyAddress address) const {
  // answer does not look at the element, so other elements are turned away here.
  if (address.element != AudioObjects::mainElement) return false;
  auto answered = answer(snapshot, object, address, {});
  return answered.has_value();
}

Expected<ServerObjects::Answer, AudioStatus> ServerObjects::answer(const ServerSnapshot& snapshot, AudioObjectID object,
                                                                   AudioObjectPropertyAddress address,
                                                                   std::span<const std::byte> qualifier) const {
  const std::uint32_t selector = address.selector;
  if (object == AudioObjects::systemObject) {
    switch (selector) {
      case AudioProperty::processObjectList: {
        std::vector<AudioObjectID> ids;
        for (const ServerSnapshot::Client& client : snapshot.clients) {
          const auto id = processOf(client.pid);
          // A process with several clients is listed once, at the place of its first client.
          if (id && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
        }
        return idsOf(ids);
      }
      case AudioProperty::devices: {
        std::vector<AudioObjectID> ids;
        for (const auto& sink : snapshot.sinks) ids.push_back(objectID(Kind::sink, sink.index));
        for (const auto& source : snapshot.sources) ids.push_back(objectID(Kind::source, source.index));
        return idsOf(ids);
      }
      case AudioProperty::defaultOutputDevice: {
        // The server gives its default sink by name, so the name has to be matched to an index.
        // Without a match the answer is the unknown object, not an error.
        const auto found = std::find_if(snapshot.sinks.begin(), snapshot.sinks.end(),
                                        [&](const auto& sink) { return sink.name == snapshot.defaultSinkName; });
        return valueOf(found == snapshot.sinks.end() ? AudioObjects::unknown : objectID(Kind::sink, found->index));
      }
      case AudioProperty::translatePIDToProcessObject: {
        std::int32_t pid = 0;
        if (qualifier.size() == sizeof pid) std::memcpy(&pid, qualifier.data(), sizeof pid);
        const auto id = processOf(pid);
        const auto present = processes(snapshot);
        // numbers_ also remembers processes that have left, so the ID counts only if the process
        // is in this snapshot.
        return valueOf(id && present.contains(*id) ? *id : AudioObjects::unknown);
      }
      default:
        return unexpected(AudioStatusCode::unknownProperty);
    }
  }
  if (kindOf(object) == Kind::process) {
    const auto present = processes(snapshot);
    const auto found = present.find(object);
    if (found == present.end()) return unexpected(AudioStatusCode::badObject);
    const ProcessState& process = found->second;
    switch (selector) {
      case AudioProperty::processPID:
        return valueOf(process.pid);
      case AudioProperty::processBundleID:
        return Answer(process.bundleID);
      case AudioProperty::processIsRunning:
        // Widened from bool so that flags are read as four bytes.
        return valueOf(std::uint32_t{process.runningInput || process.runningOutput});
      case AudioProperty::processIsRunningInput:
        return valueOf(std::uint32_t{process.runningInput});
      case AudioProperty::processIsRunningOutput:
        return valueOf(std::uint32_t{process.runningOutput});
      default:
        return unexpected(AudioStatusCode::unknownProperty);
    }
  }
  // What remains must be a sink or source in this snapshot. IDs of the stream kinds, which the
  // streams property hands out, end here as badObject.
  const ServerSnapshot::Device* device = deviceOf(snapshot, object);
  if (device == nullptr) return unexpected(AudioStatusCode::badObject);
  switch (selector) {
    case AudioProperty::deviceUID:
      return Answer(std::optional<std::string>(device->name));
    case AudioProperty::name:
      return Answer(std::optional<std::string>(device->description));
    case AudioProperty::nominalSampleRate:
      return valueOf(static_cast<double>(device->sampleRate));
    case AudioProperty::bufferFrameSize:
      // The latency expressed in frames: 20,000 microseconds at 48,000 Hz give 960. Multiplying
      // first matters, as dividing first would turn any latency below one second into 0.
      return valueOf(static_cast<std::uint32_t>(device->latencyMicroseconds * device->sampleRate / 1'000'000));
    case AudioProperty::deviceIsAlive:
      // Being found in the snapshot is the proof; a device that is gone has already been answered
      // with badObject.
      return valueOf(std::uint32_t{1});
    case AudioProperty::streams:
      if (!inScope(address.scope, streamScopeOf(object))) return unexpected(AudioStatusCode::unknownProperty);
      return idsOf({objectID(kindOf(object) == Kind::sink ? Kind::sinkStream : Kind::sourceStream, device->index)});
    case AudioProperty::streamConfiguration: {
      if (!inScope(address.scope, streamScopeOf(object))) return unexpected(AudioStatusCode::unknownProperty);
      // The layout is a buffer count at the start, then the entries after a header of fixed size.
      // There is one entry, carrying all channels. The vector starts out zeroed, so any header
      // bytes behind the count are 0.
      std::vector<std::byte> layout(streamConfigurationHeaderSize + sizeof(AudioStreamBufferEntry));
      const std::uint32_t count = 1;
      const AudioStreamBufferEntry entry{device->channelCount, 0, 0};
      std::memcpy(layout.data(), &count, sizeof count);
      std::memcpy(layout.data() + streamConfigurationHeaderSize, &entry, sizeof entry);
      return Answer(std::move(layout));
    }
    default:
      return unexpected(AudioStatusCode::unknownProperty);
  }
}

// Both snapshots must have been learned. The result has one entry for each changed object, in
// order of ID, with all its changed properties together.
std::vector<std::pair<AudioObjectID, std::vector<AudioObjectPropertyAddress>>> ServerObjects::changes(
    const ServerSnapshot& before, const ServerSnapshot& after) const {
  std::map<AudioObjectID, std::vector<AudioObjectPropertyAddress>> changed;
  const auto announce = [&](AudioObjectID object, std::uint32_t selector) {
    changed[object].push_back({selector, AudioObjects::globalScope, AudioObjects::mainElement});
  };
  // Compares the answers as bytes, so a list with the same members in another order also counts as
  // changed.
  const auto system = [&](std::uint32_t selector) {
    return answer(before, AudioObjects::systemObject, {selector, AudioObjects::globalScope, 0}, {}) !=
           answer(after, AudioObjects::systemObject, {selector, AudioObjects::globalScope, 0}, {});
  };
  if (system(AudioProperty::processObjectList)) announce(AudioObjects::systemObject, AudioProperty::processObjectList);
  if (system(AudioProperty::devices)) announce(AudioObjects::systemObject, AudioProperty::devices);
  if (system(AudioProperty::defaultOutputDevice)) {
    announce(AudioObjects::systemObject, AudioProperty::defaultOutputDevice);
  }
  for (const auto& [kind, devices] : {std::pair{Kind::sink, &before.sinks}, std::pair{Kind::source, &before.sources}}) {
    for (const ServerSnapshot::Device& device : *devices) {
      const AudioObjectID id = objectID(kind, device.index);
      const ServerSnapshot::Device* now = deviceOf(after, id);
      // A device that vanished reports only that. A new device does not appear in this loop and
      // shows up through the system object's device list.
      if (now == nullptr) {
        announce(id, AudioProperty::deviceIsAlive);
      } else if (now->sampleRate != device.sampleRate) {
        announce(id, AudioProperty::nominalSampleRate);
      }
    }
  }
  const auto was = processes(before);
  for (const auto& [id, now] : processes(after)) {
    // A process that was not there before counts as silent, so one that appears already playing is
    // announced as running. One that left is seen only in the process list.
    const auto previous = was.find(id);
    const bool input = previous != was.end() && previous->second.runningInput;
    const bool output = previous != was.end() && previous->second.runningOutput;
    if (input == now.runningInput && output == now.runningOutput) continue;
    // The combined state changes only with the first or last direction: a process that plays and
    // then also records announces its input, but not processIsRunning.
    if ((input || output) != (now.runningInput || now.runningOutput)) announce(id, AudioProperty::processIsRunning);
    if (output != now.runningOutput) announce(id, AudioProperty::processIsRunningOutput);
    if (input != now.runningInput) announce(id, AudioProperty::processIsRunningInput);
  }
  return {changed.begin(), changed.end()};
}

}  // namespace quorvel
