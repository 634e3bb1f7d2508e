#pragma once
// The sound server seen as objects with properties: the system object (1), devices, the streams that
// play or record, and one process object per program that has a client on the server. Every fact is a
// property addressed by selector, scope and element, read as bytes of a known size. The live
// implementation answers from the sound server; InMemoryAudioHardware is its double.
//
// Calls block until the server answered or a deadline passed ('nrdy'); never make them on the
// thread that delivers listener calls.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "AudioHardware/AudioHardwareError.h"
#include "AudioHardware/FourCharCode.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

using AudioObjectID = std::uint32_t;

struct AudioObjectPropertyAddress {
  std::uint32_t selector = 0;
  std::uint32_t scope = 0;
  std::uint32_t element = 0;

  bool operator==(const AudioObjectPropertyAddress&) const = default;
};

namespace AudioObjects {
inline constexpr AudioObjectID unknown = 0;
inline constexpr AudioObjectID systemObject = 1;
inline constexpr std::uint32_t globalScope = fourCC("glob");
inline constexpr std::uint32_t inputScope = fourCC("inpt");
inline constexpr std::uint32_t outputScope = fourCC("outp");
inline constexpr std::uint32_t playThroughScope = fourCC("ptru");
inline constexpr std::uint32_t wildcard = fourCC("****");
inline constexpr std::uint32_t mainElement = 0;
inline constexpr std::uint32_t wildcardElement = 0xFFFFFFFF;
}  // namespace AudioObjects

// The selectors this layer knows.
namespace AudioProperty {
inline constexpr std::uint32_t processObjectList = fourCC("prs#");
inline constexpr std::uint32_t devices = fourCC("dev#");
inline constexpr std::uint32_t defaultOutputDevice = fourCC("dOut");
inline constexpr std::uint32_t translatePIDToProcessObject = fourCC("id2p");
inline constexpr std::uint32_t serviceRestarted = fourCC("srst");
inline constexpr std::uint32_t deviceUID = fourCC("uid ");
inline constexpr std::uint32_t name = fourCC("lnam");
inline constexpr std::uint32_t nominalSampleRate = fourCC("nsrt");
inline constexpr std::uint32_t bufferFrameSize = fourCC("fsiz");
inline constexpr std::uint32_t bufferFrameSizeRange = fourCC("fsz#");
inline constexpr std::uint32_t deviceIsAlive = fourCC("livn");
inline constexpr std::uint32_t deviceIsRunning = fourCC("goin");
inline constexpr std::uint32_t processorOverload = fourCC("over");
inline constexpr std::uint32_t streams = fourCC("stm#");
inline constexpr std::uint32_t streamConfiguration = fourCC("slay");
inline constexpr std::uint32_t processPID = fourCC("ppid");
inline constexpr std::uint32_t processBundleID = fourCC("pbid");
inline constexpr std::uint32_t processIsRunning = fourCC("pir?");
inline constexpr std::uint32_t processIsRunningInput = fourCC("piri");
inline constexpr std::uint32_t processIsRunningOutput = fourCC("piro");
}  // namespace AudioProperty

// A buffer-frame-size range as the server states it.
struct AudioValueRange {
  double minimum = 0;
  double maximum = 0;
};

// The stream configuration's layout: a count, then per buffer its channels, byte size and a data
// pointer slot (always null here). The first buffer starts at byte 8.
struct AudioStreamBufferEntry {
  std::uint32_t channelCount = 0;
  std::uint32_t byteSize = 0;
  std::uint64_t data = 0;
};
inline constexpr std::size_t streamConfigurationHeaderSize = 8;

class AudioHardware {
 public:
  // Called with the object and the changed addresses; `clientData` as registered.
  using ListenerProc = void (*)(AudioObjectID object, std::span<const AudioObjectPropertyAddress> addresses,
                                void* clientData);

  virtual ~AudioHardware() = default;

  virtual bool hasProperty(AudioObjectID object, AudioObjectPropertyAddress address) = 0;
  virtual Expected<bool, AudioStatus> isPropertySettable(AudioObjectID object, AudioObjectPropertyAddress address) = 0;
  virtual Expected<std::uint32_t, AudioStatus> propertyDataSize(AudioObjectID object,
                                                                AudioObjectPropertyAddress address,
                                                                std::span<const std::byte> qualifier) = 0;
  // Fills the front of `data` (at most its size); gives how many bytes were filled.
  virtual Expected<std::uint32_t, AudioStatus> propertyData(AudioObjectID object, AudioObjectPropertyAddress address,
                                                            std::span<const std::byte> qualifier,
                                                            std::span<std::byte> data) = 0;
  // A text property; none when the property holds no text.
  virtual Expected<std::optional<std::string>, AudioStatus> propertyText(AudioObjectID object,
                                                                         AudioObjectPropertyAddress address) = 0;
  virtual Expected<void, AudioStatus> setPropertyData(AudioObjectID object, AudioObjectPropertyAddress address,
                                                      std::span<const std::byte> data) = 0;
  virtual Expected<void, AudioStatus> addPropertyListener(AudioObjectID object, AudioObjectPropertyAddress address,
                                                          ListenerProc proc, void* clientData) = 0;
  // Once this returns, `proc` is not called for this registration again.
  virtual Expected<void, AudioStatus> removePropertyListener(AudioObjectID object, AudioObjectPropertyAddress address,
                                                             ListenerProc proc, void* clientData) = 0;
};

}  // namespace quorvel
