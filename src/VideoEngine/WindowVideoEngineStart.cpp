/*
 * Brings a recording from idle to running, or back to idle with a problem. The steps build on each
 * other: folder, journal, writer, event loop, sound of an app, capture, ticker. Until current_ is
 * set a failure cleans up by hand; afterwards abandonStart() does it, followed by publishIdle().
 * Each wait for sound or capture may let a finishing take the recording over, so stillStarting()
 * is asked again before current_ is touched.
 */
#include <system_error>
#include <utility>

#include "Library/LibraryPlacer.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/VideoLog.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel {
namespace {

// The placer checks a file name of this kind while it prepares the folder; nothing is created by it.
std::string sampleMovieName(const std::string& fileExtension) { return "x." + fileExtension; }

// Only the general failure carries the error's detail. It leaves the switch by break, so a kind
// without a case would be reported the same way.
VideoRecorderProblem soundStartProblem(const WindowSoundError& error, const std::string& app) {
  switch (error.kind) {
    case WindowSoundError::Kind::appNotPlaying:
      return VideoRecorderProblem::soundNotPlaying(app);
    case WindowSoundError::Kind::permissionTimedOut:
      return VideoRecorderProblem::soundNotAllowed(app);
    case WindowSoundError::Kind::failed:
      break;
  }
  return VideoRecorderProblem::soundFailed(app, error.detail);
}

VideoRecorderProblem captureStartProblem(const WindowCaptureError& error) {
  switch (error.kind) {
    case WindowCaptureError::Kind::permissionDenied:
      return VideoRecorderProblem::screenRecordingDenied();
    case WindowCaptureError::Kind::sourceUnavailable:
      return VideoRecorderProblem::windowUnavailable();
    case WindowCaptureError::Kind::microphoneUnavailable:
      return VideoRecorderProblem::microphoneUnavailable();
    case WindowCaptureError::Kind::failed:
      break;
  }
  return VideoRecorderProblem::captureFailed(error.detail);
}

WindowCaptureConfiguration captureConfiguration(const VideoRecordingRequest& request, PixelDimensions size) {
  const bool isWindow = !request.source.display;
  // A window whose sound source is none still has the capture deliver sound, although the writer
  // is told recordsSound = false for it. For a display, comesWithTheCapture() alone decides.
  const bool soundWithCapture =
      request.sound.comesWithTheCapture() || (isWindow && request.sound.kind() == VideoSoundSource::Kind::none);
  std::optional<CaptureRect> sourceRect;
  if (request.source.display) sourceRect = request.source.display->sourceRect;
  // The values are matched to the fields by position, so reordering either side changes their
  // meaning.
  return WindowCaptureConfiguration{
      size.width, size.height, request.format.frameRate, soundWithCapture, request.microphone, !isWindow, sourceRect};
}

}  // namespace

Task<void> WindowVideoEngine::startRecording(VideoRecordingRequest request) {
  // A second call while a recording exists returns without a word. The phase becomes starting
  // before the first wait, so two calls cannot both get past this line.
  if (snapshot_.phase != VideoRecorderPhase::idle || current_) co_return;
  stopRequested_ = false;

  // A fresh snapshot drops the previous recording's notice, problem and figures; lastSaved alone
  // is carried over from it.
  VideoRecorderSnapshot starting;
  starting.phase = VideoRecorderPhase::starting;
  starting.source = request.source;
  starting.format = request.format;
  starting.lastSaved = snapshot_.lastSaved;
  snapshot_ = std::move(starting);
  publish();

  const std::optional<VideoSoundApp>& soundApp = request.sound.app();
  // Refused before the folder, the journal or the movie exists, so there is nothing to clean up.
  if (request.source.display && soundApp) {
    publishIdle(VideoRecorderProblem::soundFailed(soundApp->displayName,
                                                  "The sound of one app is recorded with a window only."));
    co_return;
  }

  // One id names the movie and the journal and marks the events, which is how handle() and
  // stillStarting() tell this recording from another.
  const Uuid id = Uuid::random();
  const auto folder = prepareLibraryFolder(request);
  if (!folder) {
    publishIdle(folder.error().problem);
    co_return;
  }
  const std::filesystem::path movie =
      *folder / (VideoFiles::temporaryPrefix() + id.text() + "." + environment_.fileExtension);

  const PixelDimensions size = request.source.outputSize(request.format);
  // Made before the writer, whose callbacks need the sending end. Events sent before the loop
  // starts wait in the unbounded buffer.
  auto eventChannel = AsyncStream<Event>::make(StreamBuffering::unbounded());
  const AsyncStream<Event>::Continuation events = eventChannel.second;

  // The journal comes before the movie: a recording killed in between leaves a journal whose movie is
  // missing, which recovery clears, and never a hidden movie no journal names.
  VideoJournal journal;
  journal.id = id;
  journal.temporaryPath = movie;
  journal.libraryRoot = request.libraryRoot;
  journal.source = request.source;
  journal.format = request.format;
  journal.startedAt = environment_.now();
  if (request.microphone) journal.recordsMicrophone = true;
  if (auto written = VideoFiles::writeJournal(journal, journalFolder_, *environment_.calls); !written) {
    publishIdle(VideoRecorderProblem::captureFailed(written.error().detail));
    co_return;
  }

  VideoWriterRequest writerRequest;
  writerRequest.url = movie;
  writerRequest.format = request.format;
  writerRequest.width = size.width;
  writerRequest.height = size.height;
  writerRequest.marksPicture = request.marksPicture;
  writerRequest.monitor = environment_.monitor;
  writerRequest.fragmentInterval = environment_.fragmentInterval;
  writerRequest.recordsMicrophone = request.microphone.has_value();
  writerRequest.recordsSound = request.sound.kind() != VideoSoundSource::Kind::none;
  writerRequest.detectsProtectedContent = !request.source.display;
  // Both callbacks hold just the sending end of the stream, not the engine, so whatever they
  // report passes through handle() in order.
  writerRequest.events = [events](VideoWriterEvent event) { events.yield(Event(std::move(event))); };
  writerRequest.stopped = [events](CaptureStopReason reason) { events.yield(Event(std::move(reason))); };
  auto made = environment_.makeWriter(writerRequest);
  if (!made) {
    // current_ is not set yet, so abandonStart() would return at once; movie and journal are
    // removed here instead.
    VideoFiles::removeOwnFile(movie);
    VideoFiles::removeJournal(id, journalFolder_);
    publishIdle(VideoRecorderProblem::captureFailed(made.error().reason()));
    co_return;
  }
  const std::shared_ptr<VideoWriting> writer = std::move(*made);

  // From here on abandonStart() and a finishing can find the recording. The two null members are
  // the runs of capture and sound, filled in below once each has started.
  current_ = Recording{id, request, writer, nullptr, nullptr, journal, events};
  snapshot_.recordingID = id;
  publish();
  // Both are cleared before the event loop starts; later, the reset could wipe out what this
  // recording's first events had set.
  pipelineNotice_.reset();
  soundEnded_ = false;
  startEventLoop(std::move(eventChannel.first), id);

  std::shared_ptr<WindowCaptureRun> soundRun;
  if (soundApp) {
    if (!environment_.sound) {
      abandonStart();
      publishIdle(VideoRecorderProblem::soundFailed(soundApp->displayName,
                                                    "This build cannot record the sound of another app."));
      co_return;
    }
    auto soundEvents = [events](WindowSoundEvent event) { events.yield(Event(event)); };
    Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowSoundError>> startingSound =
        environment_.sound->startSound(*soundApp, writer, soundEvents);
    auto startedSound = co_await std::move(startingSound);
    // Finishing may have taken the recording over meanwhile; then the clean-up is its own.
    if (!startedSound) {
      if (!stillStarting(id)) co_return;
      abandonStart();
      publishIdle(soundStartProblem(startedSound.error(), soundApp->displayName));
      co_return;
    }
    soundRun = std::move(*startedSound);
    // The sound started too late: the recording has been taken over, and current_ was never given
    // this run, so nobody else can stop it.
    if (!stillStarting(id)) {
      Task<void> stopping = soundRun->stop();
      co_await std::move(stopping);
      co_return;
    }
    // Stored before the wait for the capture, so that a finishing that begins during it finds the
    // sound to stop.
    current_->soundRun = soundRun;
  }

  const WindowCaptureConfiguration configuration = captureConfiguration(request, size);
  Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> startingCapture =
      environment_.backend->startCapture(request.source, configuration, writer);
  auto startedCapture = co_await std::move(startingCapture);
  if (!startedCapture) {
    if (!stillStarting(id)) co_return;
    if (soundRun) {
      // Taken out first so that a finishing that begins during the wait does not stop it twice.
      current_->soundRun = nullptr;
      Task<void> stopping = soundRun->stop();
      co_await std::move(stopping);
      if (!stillStarting(id)) co_return;
    }
    abandonStart();
    publishIdle(captureStartProblem(startedCapture.error()));
    co_return;
  }
  const std::shared_ptr<WindowCaptureRun> run = std::move(*startedCapture);
  // As with the sound, a capture that starts too late is stopped here because current_ does not
  // hold it. The sound run was handed over already and is left to the finishing.
  if (!stillStarting(id)) {
    Task<void> stopping = run->stop();
    co_await std::move(stopping);
    co_return;
  }
  current_->run = run;

  snapshot_.phase = VideoRecorderPhase::recording;
  snapshot_.startedAt = journal.startedAt;
  if (request.microphone) snapshot_.microphoneSeconds = 0.0;
  publish();
  videoLog()->info("{} started: {}", loggedRecording(request.source), toString(request.format.codec));
  startTicker();
  // A stop requested during the start is carried out now. stopRecording() is still waiting for
  // idle, which this finishing brings about.
  if (stopRequested_) {
    Task<void> finishing = finishRecording(Ending::stop());
    co_await std::move(finishing);
  }
}

Expected<std::filesystem::path, WindowVideoEngine::StartProblem> WindowVideoEngine::prepareLibraryFolder(
    const VideoRecordingRequest& request) {
  const std::filesystem::path& root = request.libraryRoot;
  if (request.createsLibraryFolder) {
    std::error_code ignored;
    // The error is dropped because prepareFolder() below fails if the root is still missing, and
    // that failure is what the user gets to see.
    std::filesystem::create_directories(root, ignored);
  }
  auto folder = LibraryPlacer::prepareFolder(
      root, {std::string(VideoFiles::folderName), sampleMovieName(environment_.fileExtension)});
  if (!folder) return unexpected(StartProblem{VideoRecorderProblem::libraryFolderMissing(root.string())});
  const std::optional<std::int64_t> available = environment_.availableBytes(*folder);
  // An unknown amount of free space does not prevent the start; exactly the minimum is still
  // enough.
  if (available && *available < environment_.minimumFreeBytes) {
    return unexpected(StartProblem{VideoRecorderProblem::diskFull(root.string())});
  }
  return std::move(*folder);
}

// The id matters as well as the phase: during a wait this recording may have ended and another may
// have begun starting.
bool WindowVideoEngine::stillStarting(const Uuid& id) const {
  return current_ && current_->id == id && snapshot_.phase == VideoRecorderPhase::starting;
}

// Undoes a start after current_ was set. The writer is cancelled before its movie is removed, and
// current_ is reset last because the path, the id and the stream are read from it. The phase stays
// starting until the caller's publishIdle().
void WindowVideoEngine::abandonStart() {
  if (!current_) return;
  current_->pipeline->cancel();
  VideoFiles::removeOwnFile(current_->journal.temporaryPath);
  VideoFiles::removeJournal(current_->id, journalFolder_);
  current_->events.finish();
  current_.reset();
}

void WindowVideoEngine::startEventLoop(AsyncStream<Event> events, const Uuid& id) {
  auto loop = [engine = weak_from_this(), stream = std::move(events), id]() mutable -> Task<void> {
    for (;;) {
      std::optional<Event> event = co_await stream.next();
      // The stream has ended, for instance through events.finish() in abandonStart(), and the loop
      // ends with it.
      if (!event) co_return;
      // Locked anew for each event, so waiting for the next one does not keep the engine alive,
      // while handling one does. With the engine gone the remaining events are drained unhandled.
      const auto self = engine.lock();
      if (!self) continue;
      Task<void> handling = self->handle(std::move(*event), id);
      // Awaited before the next event is taken, so events are handled one after another in the
      // order they came.
      co_await std::move(handling);
    }
  };
  eventTask_ = spawn(executor_, std::move(loop));
}

}  // namespace quorvel
