/*
 * Starts a tap of one app's sound. startSound reads the catalog, picks the app's process objects,
 * and joins a sink, a capture session and a run around them; the sound then flows from the session
 * through the sink to the handler, while the session's events go through the run's watcher to the
 * caller. The run is returned only once the session has started, and a cancelled start is stopped
 * through that same run.
 */
#include "VideoCapture/TapSound/ProcessTapSoundBackend.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "AudioHardware/Live/LiveAudioHardware.h"
#include "Capture/CaptureSession.h"
#include "Capture/Live/PulseCaptureBackend.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "SourceCatalog/AudioSourceCatalog.h"
#include "VideoCapture/TapSound/ProcessTapSoundRun.h"
#include "VideoCapture/TapSound/TapSoundSink.h"

namespace quorvel {
namespace {

// A stop asked for by cancelling the start, so that the session's end is not taken for the app's.
Task<void> stopCancelledTapRun(std::shared_ptr<ProcessTapSoundRun> run) {
  // The run is a parameter by value, so the coroutine keeps it alive until the stop is done, even
  // if startSound has returned by then.
  Task<void> stopping = run->stop();
  co_await std::move(stopping);
}

// A session that finds no processes gives the same error as an empty object list in startSound, so
// the caller sees one answer whether the app fell silent before or after the catalog was read.
WindowSoundError tapStartError(const CaptureError& error) {
  switch (error.kind) {
    case CaptureError::Kind::permissionTimedOut:
      return WindowSoundError::permissionTimedOut();
    case CaptureError::Kind::noProcesses:
      return WindowSoundError::appNotPlaying();
    default:
      return WindowSoundError::failed(error.reason());
  }
}

}  // namespace

ProcessTapSoundBackend::Environment ProcessTapSoundBackend::Environment::live(
    std::shared_ptr<const ProcessInfoProviding> provider) {
  return live(std::move(provider), LiveAudioHardware::shared());
}

ProcessTapSoundBackend::Environment ProcessTapSoundBackend::Environment::live(
    std::shared_ptr<const ProcessInfoProviding> provider, AudioHardware& hardware) {
  // Both closures hold `hardware` by reference, so it must outlive the environment and every
  // backend made from it.
  return {[provider = std::move(provider), &hardware] {
            return AudioSourceCatalog::read(provider, hardware, globalExecutor(Priority::userInitiated));
          },
          [&hardware] { return std::shared_ptr<CaptureBackend>(std::make_shared<PulseCaptureBackend>(hardware)); },
          static_cast<std::int32_t>(::getpid())};
}

ProcessTapSoundBackend::ProcessTapSoundBackend(Environment environment) : environment_(std::move(environment)) {}

std::vector<AudioObjectID> ProcessTapSoundBackend::processObjects(const VideoSoundApp& app,
                                                                  const std::vector<AudioSource>& sources,
                                                                  std::int32_t ownProcessID) {
  std::vector<AudioObjectID> objects;
  for (const AudioSource& source : sources) {
    // One process of ours rules out the whole source, not just that process: with members 10 and
    // 20 and our own ID 20, neither is tapped.
    if (source.id != app.id || std::ranges::find(source.memberPIDs, ownProcessID) != source.memberPIDs.end()) {
      continue;
    }
    for (const std::uint32_t object : source.memberObjectIDs) {
      // The search keeps catalog order while dropping repeats: sources with objects 7, 9 and 9, 12
      // give 7, 9, 12.
      if (std::ranges::find(objects, object) == objects.end()) objects.push_back(object);
    }
  }
  return objects;
}

CaptureConfiguration ProcessTapSoundBackend::tapConfiguration(std::vector<AudioObjectID> objects,
                                                              std::shared_ptr<CaptureSampleSink> sink) {
  CaptureConfiguration configuration;
  configuration.source = CaptureSource::processes(std::move(objects));
  configuration.composition = AggregateComposition::tapOnly;
  configuration.mute = TapMuteBehavior::unmuted;
  configuration.mono = false;
  configuration.outputURL = "/dev/null";
  configuration.bitDepth = PCMBitDepth::float32;
  configuration.ringSeconds = 30;
  configuration.drainInterval = 0.05;
  configuration.permissionTimeout = 120;
  // This setting belongs to the silence warning that ProcessTapSoundRun::watchEvents passes on as
  // silentWhilePlaying.
  configuration.silenceWarningAfter = 3;
  configuration.sink = std::move(sink);
  return configuration;
}

Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowSoundError>> ProcessTapSoundBackend::startSound(
    VideoSoundApp app, std::shared_ptr<CaptureSampleHandling> handler, std::function<void(WindowSoundEvent)> events) {
  Task<Expected<std::vector<AudioSource>, AudioHardwareError>> reading = environment_.readCatalog();
  const auto read = co_await std::move(reading);
  // A failed catalog read becomes an empty list here and so ends as appNotPlaying below.
  std::vector<AudioObjectID> objects =
      processObjects(app, read ? *read : std::vector<AudioSource>{}, environment_.ownProcessID);
  if (objects.empty()) co_return unexpected(WindowSoundError::appNotPlaying());

  // The sink takes copies, since `handler` and `events` are moved into the run and the watcher
  // further down. The callback is therefore called from both the sink and the watcher.
  auto sink = std::make_shared<TapSoundSink>(handler, events);
  const auto session =
      CaptureSession::make(tapConfiguration(std::move(objects), std::move(sink)), environment_.captureBackend());
  auto run = std::make_shared<ProcessTapSoundRun>(session, std::move(handler));
  // Spawned ahead of the session's start, so that events from the starting phase have a reader
  // too. The watcher keeps its own reference to the run, also when the start fails.
  spawn(globalExecutor(Priority::userInitiated), ProcessTapSoundRun::watchEvents(run, std::move(events)));

  // Goes through the run and not straight to the session, because only run->stop() sets the flag
  // that keeps the end from being reported as the app's. The job cannot await, so it spawns the
  // stop.
  Job stopWhenCancelled = [run] { spawn(globalExecutor(Priority::userInitiated), stopCancelledTapRun(run)); };
  Task<Expected<TapFormat, CaptureError>> guarded =
      withCancellationHandler(session->start(), std::move(stopWhenCancelled));
  const auto started = co_await std::move(guarded);
  if (!started) co_return unexpected(tapStartError(started.error()));
  co_return std::shared_ptr<WindowCaptureRun>(std::move(run));
}

}  // namespace quorvel
