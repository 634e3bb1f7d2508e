#pragma once
// The sound-server work of starting and ending a capture: the tap that hears the chosen processes, the
// private capture device that holds it, the input procedure the device calls on its IO thread, and the
// overload counter. The start thread may block in startDevice() for as long as the server keeps it
// waiting; the session bounds that wait itself. Property reads and change notifications go through
// hardware().
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AudioHardware/AudioDeviceInfo.h"
#include "AudioHardware/AudioHardware.h"
#include "Capture/AggregateComposition.h"
#include "Capture/CaptureConfiguration.h"
#include "Capture/CaptureError.h"
#include "Capture/TapFormat.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class IOContext;

// Selectors of the capture objects that the general layer does not know.
namespace CaptureProperty {
inline constexpr std::uint32_t ioStoppedAbnormally = fourCC("stpd");
inline constexpr std::uint32_t tapFormat = fourCC("tfmt");
}  // namespace CaptureProperty

struct ProcessTap {
  AudioObjectID id = AudioObjects::unknown;
  // How the capture device names the tap in its tap list.
  std::string uid;
  TapFormat format;
  bool operator==(const ProcessTap&) const = default;
};

struct AggregateDevice {
  AudioObjectID id = AudioObjects::unknown;
  std::string uid;
  // As read right after creation.
  AudioDeviceInfo info;
  AggregateComposition composition = AggregateComposition::tapOnly;
  // The clock device's identifier when clocked by it.
  std::optional<std::string> outputDeviceUID;
  // Channels of each input buffer, in buffer order.
  std::vector<std::int64_t> inputBufferChannels;
  // Input streams the clock device brings ahead of the tap's.
  std::int64_t subDeviceInputStreams = 0;
  bool operator==(const AggregateDevice&) const = default;
};

// 0 is no procedure.
using IOProcID = std::uint64_t;

class CaptureBackend {
 public:
  virtual ~CaptureBackend() = default;

  virtual AudioHardware& hardware() = 0;

  // `tap` (or `noProcesses`) on failure; nothing stays behind.
  virtual Expected<ProcessTap, CaptureError> makeTap(const CaptureSource& source, TapMuteBehavior mute, bool mono) = 0;
  // `aggregate` or `outputDeviceUnavailable` on failure; nothing stays behind.
  virtual Expected<AggregateDevice, CaptureError> makeAggregate(const std::string& tapUID,
                                                                AggregateComposition composition) = 0;
  // Registers captureInput() with `context` on the device; the backend keeps the context until
  // destroyIOProc() returned. 0 with no failure status is a procedure the server did not give.
  virtual Expected<IOProcID, AudioStatus> createIOProc(AudioObjectID device, std::shared_ptr<IOContext> context) = 0;
  // Limits the procedure to the input streams flagged 1.
  virtual Expected<void, AudioStatus> restrictIOProc(AudioObjectID device, IOProcID proc,
                                                     const std::vector<std::uint32_t>& streamUsage) = 0;
  // May block for long; afterwards the procedure is called every IO cycle.
  virtual Expected<void, AudioStatus> startDevice(AudioObjectID device, IOProcID proc) = 0;
  virtual Expected<void, AudioStatus> stopDevice(AudioObjectID device, IOProcID proc) = 0;
  // Once it returns the procedure is not called again.
  virtual Expected<void, AudioStatus> destroyIOProc(AudioObjectID device, IOProcID proc) = 0;
  // Never fail: a refusal is logged by the backend.
  virtual void destroyAggregate(AudioObjectID device) = 0;
  virtual void destroyTap(AudioObjectID tap) = 0;

  // The tap's format now; none when it cannot be read.
  virtual std::optional<TapFormat> tapFormat(AudioObjectID tap) = 0;
  // Change a running tap; the error's operation names the tap ("setting the description of process tap 7").
  virtual Expected<void, AudioHardwareError> setTapMute(AudioObjectID tap, TapMuteBehavior mute) = 0;
  virtual Expected<void, AudioHardwareError> setTapProcesses(AudioObjectID tap,
                                                             const std::vector<AudioObjectID>& processes) = 0;

  // Calls countOverload(clientData) on the IO thread at every processor overload of the device.
  virtual Expected<void, AudioStatus> addOverloadListener(AudioObjectID device, void* clientData) = 0;
  virtual Expected<void, AudioStatus> removeOverloadListener(AudioObjectID device, void* clientData) = 0;
};

}  // namespace quorvel
