/*
 * Starts the sound that belongs to a content filter: one application's for a window, the system
 * mix for anything else. Both paths read the catalog of audio sources first and turn a failure
 * there into a capture error. A null run is a success without sound, so callers must tell it apart
 * from an error.
 */
#include "ProductServices/ScreenCapture/CaptureSound.h"

#include <algorithm>

#include "Capture/CaptureSession.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "VideoCapture/TapSound/ProcessTapSoundRun.h"
#include "VideoCapture/TapSound/TapSoundSink.h"

namespace quorvel::CaptureSound {
namespace {

// A source can cover several processes, so a window's process may be a member without being the
// owner: with owner 100 and members 101 and 102, process 102 matches.
bool captureSoundHolds(const AudioSource& source, std::int32_t processID) {
  return source.ownerPID == processID || std::ranges::find(source.memberPIDs, processID) != source.memberPIDs.end();
}

void captureSoundIgnores(WindowSoundEvent) {}

Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> windowAppSound(
    std::int32_t processID, ProcessTapSoundBackend::Environment environment,
    std::shared_ptr<CaptureSampleHandling> handler) {
  if (processID <= 0) co_return nullptr;
  Task<Expected<std::vector<AudioSource>, AudioHardwareError>> reading = environment.readCatalog();
  const auto sources = co_await std::move(reading);
  if (!sources)
    co_return unexpected(
        WindowCaptureError::failed(sources.error().reason().value_or("The sound server could not be read.")));
  const auto owner =
      std::ranges::find_if(*sources, [&](const AudioSource& each) { return captureSoundHolds(each, processID); });
  // A process with no source in the catalog gives no sound rather than a failure, so the absence
  // of audio is not reported as an error.
  if (owner == sources->end()) co_return nullptr;
  ProcessTapSoundBackend app(std::move(environment));
  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowSoundError>> starting = app.startSound(
      VideoSoundApp{owner->id, owner->displayName, owner->bundleID}, std::move(handler), captureSoundIgnores);
  auto started = co_await std::move(starting);
  if (started) co_return std::move(*started);
  // The application can be in the catalog and still not be playing; that too is a null run, while
  // other errors are passed on with their reason.
  if (started.error().kind == WindowSoundError::Kind::appNotPlaying) co_return nullptr;
  co_return unexpected(WindowCaptureError::failed(started.error().reason()));
}

Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> systemMix(
    ProcessTapSoundBackend::Environment environment, std::shared_ptr<CaptureSampleHandling> handler) {
  Task<Expected<std::vector<AudioSource>, AudioHardwareError>> reading = environment.readCatalog();
  const auto sources = co_await std::move(reading);
  if (!sources)
    co_return unexpected(
        WindowCaptureError::failed(sources.error().reason().value_or("The sound server could not be read.")));
  // Takes every object of a source that holds our process, not only our own: if that source has
  // objects 7, 8 and 9, all three are gathered.
  std::vector<AudioObjectID> ours;
  for (const AudioSource& source : *sources) {
    if (captureSoundHolds(source, environment.ownProcessID)) {
      ours.insert(ours.end(), source.memberObjectIDs.begin(), source.memberObjectIDs.end());
    }
  }
  // The handler is copied here because the run below needs it as well and takes the last hold.
  auto sink = std::make_shared<TapSoundSink>(handler, captureSoundIgnores);
  CaptureConfiguration configuration = ProcessTapSoundBackend::tapConfiguration({}, std::move(sink));
  // Replaces the source that `tapConfiguration` set up from an empty argument, so it must come
  // after that call and before the session is made.
  configuration.source = CaptureSource::systemMix(std::move(ours));
  const auto session = CaptureSession::make(std::move(configuration), environment.captureBackend());
  auto run = std::make_shared<ProcessTapSoundRun>(session, std::move(handler));
  // Watching is set going before the session starts, and the watcher is given its own hold on the
  // run.
  spawn(globalExecutor(Priority::userInitiated), ProcessTapSoundRun::watchEvents(run, captureSoundIgnores));
  Task<Expected<TapFormat, CaptureError>> starting = session->start();
  const auto started = co_await std::move(starting);
  if (!started) co_return unexpected(WindowCaptureError::failed(started.error().reason()));
  co_return std::shared_ptr<WindowCaptureRun>(std::move(run));
}

}  // namespace

Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> start(
    ContentFilter filter, ProcessTapSoundBackend::Environment environment,
    std::shared_ptr<CaptureSampleHandling> handler) {
  // Only the window's process matters here, so two windows of one process get the same sound.
  if (const auto* window = std::get_if<ContentFilter::Window>(&filter.content)) {
    Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> app =
        windowAppSound(window->processID, std::move(environment), std::move(handler));
    co_return co_await std::move(app);
  }
  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> mix =
      systemMix(std::move(environment), std::move(handler));
  co_return co_await std::move(mix);
}

}  // namespace quorvel::CaptureSound
