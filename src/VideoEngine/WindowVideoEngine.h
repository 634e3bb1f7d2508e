#pragma once
// Runs window, display and area recordings one at a time: prepares the library's "Videos" folder,
// builds the movie writer, keeps a journal per recording so that a crash loses nothing, starts the
// sound and screen captures, publishes progress, finishes and places the movie under its readable
// name, and at launch saves what a crashed run left. An actor on the executor it is given: every
// operation runs there, one at a time, interleaving at its waits, and re-checks its state after each.
// Reports no errors: every refused start and every ending is an idle snapshot with a problem.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Library/FileTrashing.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Text/Uuid.h"
#include "VideoAnalysis/ProtectedContentMonitor.h"
#include "VideoEngine/VideoJournal.h"
#include "VideoEngine/VideoPlatform.h"
#include "VideoRecorderModel/CaptureBackends.h"
#include "VideoRecorderModel/VideoRecordingEngineProtocol.h"

namespace quorvel {

// Puts a finished movie into the library under the name or a free variant of it; answers where it lies.
using PlaceVideo = std::function<Expected<std::filesystem::path, VideoFileError>(
    const std::filesystem::path& movie, const std::filesystem::path& libraryRoot, const std::string& name)>;
// The progress ticker's wait; fails when its task is cancelled.
using TickSleep = std::function<Task<Expected<void, Cancelled>>(std::chrono::nanoseconds duration)>;

class WindowVideoEngine final : public VideoRecordingEngineProtocol,
                                public std::enable_shared_from_this<WindowVideoEngine> {
 public:
  // The services and settings the engine is built with. The hooks are copied out of the platform; any
  // field may be replaced after construction.
  struct Environment {
    Environment(std::shared_ptr<WindowCaptureBackend> backend, const VideoPlatform& platform);

    std::shared_ptr<WindowCaptureBackend> backend;
    // Captures one other app's sound; none refuses such recordings.
    std::shared_ptr<WindowSoundBackend> sound;
    std::shared_ptr<VideoLibrarySink> library;
    // Takes unreadable unfinished movies at recovery.
    std::shared_ptr<const FileTrashing> trash;
    std::function<std::chrono::system_clock::time_point()> now;
    // None switches the free-space rules off.
    std::function<std::optional<std::int64_t>(const std::filesystem::path& folder)> availableBytes;
    std::int64_t minimumFreeBytes = 500'000'000;
    ProtectedContentMonitor::Configuration monitor = ProtectedContentMonitor::Configuration::standard;
    double fragmentInterval = 2.0;
    std::chrono::nanoseconds tickInterval = std::chrono::seconds(1);
    VideoPlatform platform;
    std::string fileExtension;
    MakeVideoWriter makeWriter;
    PassthroughCopy passthroughCopy;
    PlaceVideo place;
    PlayableDuration playableDuration;
    ReplayDetector replay;
    bool finishesByCopy = false;
    TickSleep sleep;
    // Journal writes and the flushing of copies.
    const FileSystemCalls* calls = &FileSystemCalls::live();
  };

  // The capabilities, when given, win over the platform's.
  WindowVideoEngine(Executor& executor, std::filesystem::path journalFolder, Environment environment,
                    std::optional<VideoCapabilities> capabilities = std::nullopt);
  ~WindowVideoEngine() override;
  WindowVideoEngine(const WindowVideoEngine&) = delete;
  WindowVideoEngine& operator=(const WindowVideoEngine&) = delete;

  VideoCapabilities capabilities() const override { return capabilities_; }
  // Any thread. The first element is the snapshot stored when the registration runs on the engine.
  AsyncStream<VideoRecorderSnapshot> updates() override;
  Task<void> start(VideoRecordingRequest request) override;
  Task<void> pause() override;
  Task<void> resume() override;
  Task<void> stop() override;
  // Once per engine; later calls answer nothing and touch no file.
  Task<std::vector<SavedVideo>> recoverUnfinishedRecordings() override;

  Task<VideoRecorderSnapshot> currentSnapshot();
  // Returns once the phase is idle.
  Task<void> untilIdle();

  // One event of the running recording.
  struct DiskFull {
    bool operator==(const DiskFull&) const = default;
  };
  using Event = std::variant<VideoWriterEvent, CaptureStopReason, WindowSoundEvent, DiskFull>;

  // Why a recording is being finished.
  struct Ending {
    enum class Kind { protectedContent, captureEnded, writerFailed, stop, diskFull };
    Kind kind = Kind::stop;
    ProtectedContentMonitor::Detection detection;
    CaptureStopReason reason;
    std::string detail;

    static Ending protectedContent(ProtectedContentMonitor::Detection detection) {
      return {Kind::protectedContent, std::move(detection), {}, {}};
    }
    static Ending captureEnded(CaptureStopReason reason) { return {Kind::captureEnded, {}, std::move(reason), {}}; }
    static Ending writerFailed(std::string detail) { return {Kind::writerFailed, {}, {}, std::move(detail)}; }
    static Ending stop() { return {Kind::stop, {}, {}, {}}; }
    static Ending diskFull() { return {Kind::diskFull, {}, {}, {}}; }
  };

  // The start-time folder check's refusal.
  struct StartProblem {
    VideoRecorderProblem problem;
  };

 private:
  // The recording in progress, from its journal's first write until it is finished.
  struct Recording {
    Uuid id;
    VideoRecordingRequest request;
    std::shared_ptr<VideoWriting> pipeline;
    std::shared_ptr<WindowCaptureRun> run;
    std::shared_ptr<WindowCaptureRun> soundRun;
    VideoJournal journal;
    AsyncStream<Event>::Continuation events;
  };
  struct Placement {
    std::optional<VideoRecorderProblem> problem;
    std::optional<SavedVideo> saved;
  };

  void addSubscriber(AsyncStream<VideoRecorderSnapshot>::Continuation subscriber, const Uuid& id);
  void publish();
  void publishIdle(const VideoRecorderProblem& problem);
  Task<void> waitUntilIdle();
  void wakeIdleWaiters();

  Task<void> startRecording(VideoRecordingRequest request);
  Expected<std::filesystem::path, StartProblem> prepareLibraryFolder(const VideoRecordingRequest& request);
  // Whether a start that waited may go on: its recording is still current and still starting.
  bool stillStarting(const Uuid& id) const;
  // Undoes a start from its journal on: writer, movie, journal, events, current.
  void abandonStart();
  void startEventLoop(AsyncStream<Event> events, const Uuid& id);

  void pauseRecording();
  void resumeRecording();
  Task<void> stopRecording();
  Task<void> handle(Event event, Uuid recordingID);
  void startTicker();
  void tick();
  void refreshProgress();
  // Progress is shown in tenths, never ahead of the writer.
  static double flooredToTenth(double seconds);

  Task<void> finishRecording(Ending ending);
  Task<Placement> placeRecording(Recording recording, VideoWriterResult result, Ending ending);
  Task<Placement> placeCut(VideoJournal journal, double keep, std::string name);
  Task<std::filesystem::path> finishByCopy(VideoJournal& journal);
  // A passthrough copy that is on disk for good before anyone names it: a stale file of ours at the
  // copy's name goes first, the copy and its folder are flushed after.
  Task<Expected<void, VideoFileError>> copyDurably(std::filesystem::path source, std::filesystem::path copy,
                                                   std::optional<double> upTo);
  bool rewriteJournal(const VideoJournal& journal);
  // Where the movie of a detection ends: at its real picture, or at 0 when it had none.
  static double protectedCut(const ProtectedContentMonitor::Detection& detection);
  std::string placedName(const VideoJournal& journal) const;

  Task<std::vector<SavedVideo>> recoverAll();
  Task<std::optional<SavedVideo>> recoverRecording(VideoJournal journal);
  Task<std::optional<SavedVideo>> recoverFromCopy(VideoJournal journal, std::string name);
  // Whether the journal may be acted on: it names a regular file of our own in its library's folder.
  bool namesOwnMovie(const VideoJournal& journal) const;

  Executor& executor_;
  const VideoCapabilities capabilities_;
  const std::filesystem::path journalFolder_;
  Environment environment_;
  VideoRecorderSnapshot snapshot_;
  std::map<Uuid, AsyncStream<VideoRecorderSnapshot>::Continuation> continuations_;
  std::optional<Recording> current_;
  std::optional<TaskHandle<void>> ticker_;
  std::optional<TaskHandle<void>> eventTask_;
  bool stopRequested_ = false;
  std::optional<VideoRecorderNotice> pipelineNotice_;
  bool soundEnded_ = false;
  std::vector<Continuation<void>> idleWaiters_;
  bool recoveryDone_ = false;
};

}  // namespace quorvel
