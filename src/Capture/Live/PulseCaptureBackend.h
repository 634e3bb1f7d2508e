#pragma once
// Captures on PulseAudio (or PipeWire's PulseAudio service). The tap is one record stream per sink
// input of the tapped processes, each on its sink's monitor and limited to that input; the whole
// computer's sound is the default sink's monitor, or every other input of it when an excluded process
// plays there. The capture device is the clock: a record stream on the monitor of the sink the tapped
// inputs play on (clocked: the default sink), whose deliveries are the IO cycles that mix the tap
// streams. Everything runs on one threaded main loop of the back end's own, whose thread is the IO
// thread. Inputs the tapped processes open later join; one that moves is opened again on its new sink.
//
// Muting a sink input silences what its monitor hears as well, so a tap cannot keep the sound from the
// person while recording it: every mute behaviour but `unmuted` is refused ('unop').
//
// PulseAudio lets any client hear any sink input: only the requested processes' inputs are opened,
// the whole mix only when asked for, and never this program's own.
#include <memory>
#include <string>
#include <vector>

#include "Capture/CaptureBackend.h"

namespace quorvel {

class PulseCaptureBackend final : public CaptureBackend {
 public:
  // `hardware` answers for every object but this back end's tap and capture device, which hardware()
  // adds: the device's 'livn' and 'nsrt', and the notifications 'tfmt' (the clock moved or changed
  // format), 'stpd' (a stream failed beyond reopening) and 'livn' (the clock's sink went away).
  explicit PulseCaptureBackend(AudioHardware& hardware);
  PulseCaptureBackend(const PulseCaptureBackend&) = delete;
  PulseCaptureBackend& operator=(const PulseCaptureBackend&) = delete;
  ~PulseCaptureBackend() override;

  AudioHardware& hardware() override;
  Expected<ProcessTap, CaptureError> makeTap(const CaptureSource& source, TapMuteBehavior mute, bool mono) override;
  Expected<AggregateDevice, CaptureError> makeAggregate(const std::string& tapUID,
                                                        AggregateComposition composition) override;
  Expected<IOProcID, AudioStatus> createIOProc(AudioObjectID device, std::shared_ptr<IOContext> context) override;
  Expected<void, AudioStatus> restrictIOProc(AudioObjectID device, IOProcID proc,
                                             const std::vector<std::uint32_t>& streamUsage) override;
  Expected<void, AudioStatus> startDevice(AudioObjectID device, IOProcID proc) override;
  Expected<void, AudioStatus> stopDevice(AudioObjectID device, IOProcID proc) override;
  Expected<void, AudioStatus> destroyIOProc(AudioObjectID device, IOProcID proc) override;
  void destroyAggregate(AudioObjectID device) override;
  void destroyTap(AudioObjectID tap) override;
  std::optional<TapFormat> tapFormat(AudioObjectID tap) override;
  Expected<void, AudioHardwareError> setTapMute(AudioObjectID tap, TapMuteBehavior mute) override;
  Expected<void, AudioHardwareError> setTapProcesses(AudioObjectID tap,
                                                     const std::vector<AudioObjectID>& processes) override;
  Expected<void, AudioStatus> addOverloadListener(AudioObjectID device, void* clientData) override;
  Expected<void, AudioStatus> removeOverloadListener(AudioObjectID device, void* clientData) override;

 private:
  class Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace quorvel
