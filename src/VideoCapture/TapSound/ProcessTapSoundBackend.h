#pragma once
// Records another app's sound apart from the screen: the app's sound-server processes, found in the
// audio source catalog, are tapped by a capture session whose sink hands timed blocks to the
// recording's sample handler. This program's own processes are never tapped.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "AudioHardware/AudioHardware.h"
#include "AudioHardware/AudioHardwareError.h"
#include "Capture/CaptureConfiguration.h"
#include "SourceCatalog/AudioSource.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel {

class CaptureBackend;
class CaptureSampleSink;
class ProcessInfoProviding;

class ProcessTapSoundBackend final : public WindowSoundBackend {
 public:
  using CatalogRead = std::function<Task<Expected<std::vector<AudioSource>, AudioHardwareError>>()>;

  // What a start reads and taps with.
  struct Environment {
    // One read of the audio source catalog.
    CatalogRead readCatalog;
    // The sound-server back end of each capture session.
    std::function<std::shared_ptr<CaptureBackend>()> captureBackend;
    std::int32_t ownProcessID = 0;

    // The shared sound-server connection and back end; the catalog resolved by `provider` on the pool.
    static Environment live(std::shared_ptr<const ProcessInfoProviding> provider);
    // The same over another connection to the sound server, one with a deadline of its own.
    static Environment live(std::shared_ptr<const ProcessInfoProviding> provider, AudioHardware& hardware);
  };

  explicit ProcessTapSoundBackend(Environment environment);

  // Fails with appNotPlaying when the app has no process to tap, also when the catalog cannot be
  // read; permissionTimedOut when the sound server gives nothing in time; else failed with the
  // engine's sentence. Cancelling the calling task during the start stops the session.
  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowSoundError>> startSound(
      VideoSoundApp app, std::shared_ptr<CaptureSampleHandling> handler,
      std::function<void(WindowSoundEvent)> events) override;

  // The process objects of every source of the app that holds no process of ours, each once, in
  // catalog order.
  static std::vector<AudioObjectID> processObjects(const VideoSoundApp& app, const std::vector<AudioSource>& sources,
                                                   std::int32_t ownProcessID);
  // The session's configuration: the objects tapped alone and unmuted, in stereo floats, into `sink`.
  static CaptureConfiguration tapConfiguration(std::vector<AudioObjectID> objects,
                                               std::shared_ptr<CaptureSampleSink> sink);

 private:
  Environment environment_;
};

}  // namespace quorvel
