#pragma once
// A capture back end that a test scripts: every step can fail or block until the test releases it,
// every call is recorded in order, and the test's own thread plays the device's IO thread through
// cycle(). Property reads and notifications go through an InMemoryAudioHardware the test fills.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "AudioHardware/Doubles/InMemoryAudioHardware.h"
#include "Capture/CaptureBackend.h"
#include "RealtimeAudio/InputBuffers.h"

namespace quorvel {

class ScriptedCaptureBackend final : public CaptureBackend {
 public:
  enum class Step {
    makeTap,
    makeAggregate,
    createIOProc,
    restrictIOProc,
    startDevice,
    stopDevice,
    destroyIOProc,
    destroyAggregate,
    destroyTap,
    addOverloadListener,
    removeOverloadListener,
    setTapMute,
    setTapProcesses,
  };

  static constexpr AudioObjectID tapID = 70;
  static constexpr AudioObjectID aggregateID = 80;
  static constexpr IOProcID procID = 90;

  // A 48 kHz stereo interleaved float tap alone in a device of 480-frame buffers.
  ScriptedCaptureBackend();

  InMemoryAudioHardware& memory() { return memory_; }
  void setTap(ProcessTap tap);
  void setAggregate(AggregateDevice aggregate);
  // What tapFormat() answers from now on; none is a format that cannot be read.
  void setCurrentTapFormat(std::optional<TapFormat> format);

  // makeTap or makeAggregate fails with `error`.
  void refuse(Step step, CaptureError error);
  // Any other step answers `status`.
  void fail(Step step, AudioStatus status);
  // The step waits, once reached, until release().
  void block(Step step);
  void release(Step step);
  // Whether the step was called within the timeout.
  bool waitUntilCalled(Step step, std::chrono::nanoseconds timeout) const;
  std::vector<Step> calls() const;

  // One IO cycle into the installed procedure; false, calling nothing, unless the device runs.
  bool cycle(const InputBufferList& buffers, const InputTimeStamp& stamp);
  // One processor overload, through the registered listener if there is one.
  void overload();

  AudioHardware& hardware() override { return memory_; }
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

  // The usage flags the procedure was limited to, if it was.
  std::optional<std::vector<std::uint32_t>> restriction() const;
  // What the running tap was last changed to.
  std::optional<TapMuteBehavior> tapMute() const;
  std::optional<std::vector<AudioObjectID>> tapProcesses() const;

 private:
  // Records the call, waits while the step is blocked, and gives its scripted status.
  std::optional<AudioStatus> enter(Step step);

  InMemoryAudioHardware memory_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  ProcessTap tap_;
  AggregateDevice aggregate_;
  // Until scripted, the tap's format as made.
  bool formatScripted_ = false;
  std::optional<TapFormat> currentFormat_;
  std::map<Step, CaptureError> refusals_;
  std::map<Step, AudioStatus> failures_;
  std::set<Step> blocked_;
  std::vector<Step> calls_;
  std::optional<std::vector<std::uint32_t>> restriction_;
  std::optional<TapMuteBehavior> tapMute_;
  std::optional<std::vector<AudioObjectID>> tapProcesses_;
  void* overloadClient_ = nullptr;

  // Held by the IO side for a whole cycle, so that a stop waits for the cycle under way.
  std::mutex ioMutex_;
  std::shared_ptr<IOContext> context_;
  bool running_ = false;
};

}  // namespace quorvel
