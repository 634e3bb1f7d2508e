#pragma once
// Runs the series of screenshots: captures one target at a fixed interval, keeps a picture only when it
// differs from the last kept one, writes the kept pictures and the manifest into a hidden working
// folder, ends the series for the first of its causes (the person, the 24-hour limit, a full disk, a
// failed write, sleep, a user switch, a lost target or permission, the display server, quitting),
// finishes the folder under its final name and hands it to the sink. At launch it repairs and hands in
// the series an earlier run left unfinished.
//
// Lives on the main executor, which does only the bookkeeping; signature comparison, encoding, disk
// writes, finishing and the launch-time repair run on the serial queue "series.frames". At most one
// frame is processed at a time: a frame that arrives meanwhile is dropped and counted as behind, so
// memory stays bounded whatever the disk's speed. Its listeners and frame tasks hold the model weakly.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "CaptureBar/Clock/CountdownClock.h"
#include "CaptureBar/Shots/FreeSpaceReading.h"
#include "CaptureBar/Series/SeriesCapturing.h"
#include "CaptureBar/Series/SeriesControlling.h"
#include "CaptureBar/Series/SeriesFolder.h"
#include "CaptureBar/Series/SeriesFolderTagging.h"
#include "CaptureBar/Series/SeriesInterruptions.h"
#include "CaptureBar/Series/SeriesLaunching.h"
#include "CaptureBar/Series/SeriesSettingsStoring.h"
#include "CaptureBar/Series/SeriesSink.h"
#include "CaptureBar/Series/SeriesWakefulness.h"
#include "CaptureBar/Shots/ShotsFolderLocating.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "Understanding/Pictures/FrameSignature.h"

namespace quorvel {

class SeriesModel final : public SeriesLaunching,
                          public SeriesControlling,
                          public std::enable_shared_from_this<SeriesModel> {
 public:
  // The free space the application keeps on the volume of the screenshots folder.
  static constexpr std::int64_t applicationMinimumFreeBytes = 500'000'000;

  struct Services {
    std::shared_ptr<SeriesCapturing> capturer;
    // Where series folders are made and looked for at launch.
    std::shared_ptr<const ShotsFolderLocating> folderLocation;
    ProductIdentity identity;
    // Asked on the queue before each picture.
    std::shared_ptr<FreeSpaceReading> freeSpace;
    // Free bytes that must remain, checked before the start and before every picture.
    std::int64_t minimumFreeBytes = applicationMinimumFreeBytes;
    std::shared_ptr<SeriesInterruptions> interruptions;
    std::shared_ptr<SeriesWakefulness> wakefulness;
    std::shared_ptr<SeriesSettingsStoring> settings;
    std::shared_ptr<SeriesSink> sink;
    // May be null: then finished folders are not tagged. Called on the queue.
    std::shared_ptr<SeriesFolderTagging> tagger;
    // Paces the 24-hour limit and the bounded wait at quit.
    std::shared_ptr<CountdownClock> clock;
    // The wall clock; called on any thread.
    std::function<std::chrono::system_clock::time_point()> now;
    // The system calls of the working folders; never null.
    const FileSystemCalls* calls = &FileSystemCalls::live();
  };

  static std::shared_ptr<SeriesModel> make(Executor& mainExecutor, Services services);

  const SeriesState& state() const override { return state_; }
  Observers::Token observe(Observers::Callback callback) override { return observers_.add(std::move(callback)); }
  // While the reminder shows, a series starts, runs or finishes.
  bool isRunning() const { return state_.isBusy(); }

  // Shows the reminder until it has been read once, otherwise starts the series and returns once it
  // runs or was refused. Dropped while a series is under way.
  Task<void> launch(SeriesRequest request) override;
  Task<void> acknowledgeReminder() override;
  void cancelReminder() override;
  void dismiss() override;
  void stop() override;
  // Returns once a finishing under way has completed; at once when there is none.
  Task<void> finished();

  // For quitting: ends a running series as "quit" and waits up to `seconds` for its folder to be handed
  // in. True when nothing is left to wait for, false when the time ran out first; the finishing then
  // goes on, and what it leaves unfinished is repaired at the next launch.
  Task<bool> stopBeforeQuitting(double seconds);
  // Once at launch: repairs the series an earlier run left unfinished and hands them in, one after the
  // other. Does nothing once a series was launched.
  Task<void> recoverAtLaunch();

  // Where the picture and folder work runs.
  SerialExecutor& queue() const { return *queue_; }

 private:
  struct EndCause {
    enum class Kind { stopped, quit, longest, diskFull, notSaved, interrupted, capture };
    Kind kind = Kind::stopped;
    SeriesInterruption interruption = SeriesInterruption::computerWillSleep;
    SeriesCaptureEnd captureEnd;

    // Any kind but interrupted and capture.
    static EndCause of(Kind kind) { return {kind, SeriesInterruption::computerWillSleep, {}}; }
    static EndCause interrupted(SeriesInterruption interruption) { return {Kind::interrupted, interruption, {}}; }
    static EndCause capture(SeriesCaptureEnd end) {
      return {Kind::capture, SeriesInterruption::computerWillSleep, end};
    }
  };
  // What processing one frame gave.
  struct Outcome {
    enum class Kind { kept, unchanged, diskFull, notSaved };
    Kind kind = Kind::unchanged;
    // For kept: the picture's size and signature.
    std::int64_t bytes = 0;
    std::optional<FrameSignature> signature;

    // Any kind but kept.
    static Outcome of(Kind kind) { return {kind, 0, std::nullopt}; }
    static Outcome kept(std::int64_t bytes, std::optional<FrameSignature> signature) {
      return {Kind::kept, bytes, std::move(signature)};
    }
  };

  SeriesModel(Executor& mainExecutor, Services services);

  Task<void> start(SeriesRequest request);
  Task<void> openSeries(SeriesRequest request);
  // Applies a quit that came while starting and lets the quit's waiters go on.
  void settleStart();
  // Returns once a start under way has run or failed; at once when none is.
  Task<void> startSettled();
  void startListeners(AsyncStream<SeriesCaptureEvent> events);
  void receive(std::shared_ptr<const SeriesFrame> frame);
  // Runs on the queue.
  static Outcome process(const SeriesFrame& frame, const std::optional<FrameSignature>& baseline,
                         std::int64_t minimumFreeBytes, SeriesFolder& folder, FreeSpaceReading& freeSpace,
                         double offset);
  void apply(const Outcome& outcome);
  // The first cause of a running series wins; later ones are dropped.
  void end(EndCause cause);
  Task<void> finish(EndCause cause);
  static SeriesEnding endingFor(const EndCause& cause, std::int64_t kept);
  double secondsSinceStart() const;
  void setState(SeriesState state);

  Executor& main_;
  Services services_;
  std::shared_ptr<SerialExecutor> queue_;
  SeriesState state_;
  Observers observers_;

  // The running series, from its start until its finishing is over.
  std::shared_ptr<SeriesFolder> folder_;
  // The baseline for the change test: the signature of the last kept picture.
  std::optional<FrameSignature> lastKept_;
  ContinuousClock::time_point startInstant_ = ContinuousClock::now();
  std::optional<TaskHandle<void>> eventTask_;
  std::optional<TaskHandle<void>> deadlineTask_;
  std::optional<TaskHandle<void>> interruptionTask_;
  std::optional<TaskHandle<void>> inFlight_;
  std::optional<TaskHandle<void>> finishTask_;
  // A quit that came while the capture was opening: it ends the series as soon as it runs.
  std::optional<EndCause> endWhenStarted_;
  std::vector<Continuation<>> startWaiters_;
};

}  // namespace quorvel
