#pragma once
// What the sound server holds at one moment, and how this layer's objects and properties read from
// it: object IDs carry their kind in the top four bits (sinks, sources, their streams, process
// objects) and the server's index below; process objects are numbered per process ID, in the order
// first seen, and keep their number for the life of the program, across reconnections.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "AudioHardware/AudioHardware.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

struct ServerSnapshot {
  struct Device {
    std::uint32_t index = 0;
    std::string name;
    std::string description;
    std::uint32_t sampleRate = 0;
    std::uint32_t channelCount = 0;
    std::uint64_t latencyMicroseconds = 0;
    bool operator==(const Device&) const = default;
  };
  struct Client {
    std::uint32_t index = 0;
    // 0 when the client did not say.
    std::int32_t pid = 0;
    std::string applicationID;
    bool operator==(const Client&) const = default;
  };
  struct Stream {
    std::uint32_t index = 0;
    std::uint32_t client = 0;
    bool corked = false;
    bool operator==(const Stream&) const = default;
  };

  std::string defaultSinkName;
  std::vector<Device> sinks;
  std::vector<Device> sources;
  std::vector<Client> clients;
  std::vector<Stream> sinkInputs;
  std::vector<Stream> sourceOutputs;
};

class ServerObjects {
 public:
  enum class Kind : std::uint32_t { sink = 1, source = 2, sinkStream = 3, sourceStream = 4, process = 5 };
  static AudioObjectID objectID(Kind kind, std::uint32_t index) {
    return (static_cast<std::uint32_t>(kind) << 28) | (index & 0x0FFFFFFF);
  }

  // A value property's bytes, or a text property's text (none when it holds no text).
  using Answer = std::variant<std::vector<std::byte>, std::optional<std::string>>;

  // Process objects of the snapshot's clients get their numbers here.
  void learn(const ServerSnapshot& snapshot);

  bool hasProperty(const ServerSnapshot& snapshot, AudioObjectID object, AudioObjectPropertyAddress address) const;
  // '!obj' for an object the snapshot lacks, 'who?' for a property it does not have.
  Expected<Answer, AudioStatus> answer(const ServerSnapshot& snapshot, AudioObjectID object,
                                       AudioObjectPropertyAddress address, std::span<const std::byte> qualifier) const;

  // What changed between two snapshots, as the addresses to announce per object, in object order.
  std::vector<std::pair<AudioObjectID, std::vector<AudioObjectPropertyAddress>>> changes(
      const ServerSnapshot& before, const ServerSnapshot& after) const;

 private:
  struct ProcessState {
    std::int32_t pid = 0;
    std::optional<std::string> bundleID;
    bool runningInput = false;
    bool runningOutput = false;
  };
  // The processes with clients in the snapshot, by object ID.
  std::map<AudioObjectID, ProcessState> processes(const ServerSnapshot& snapshot) const;
  std::optional<AudioObjectID> processOf(std::int32_t pid) const;

  std::map<std::int32_t, std::uint32_t> numbers_;
};

}  // namespace quorvel
