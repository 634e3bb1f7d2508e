#pragma once
// A recording engine that captures nothing: it moves its snapshot through the phases a real engine
// goes through when the contract's operations are called, and lets a script play what a real engine
// decides by itself (time passing, a start failing or waiting for its first picture, protected content,
// an end on its own). It logs every contract call. Safe to call from any thread; nothing is resumed or
// delivered while its lock is held.
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "QuorvelCore/Concurrency/Continuation.h"
#include "VideoRecorderModel/VideoRecordingEngineProtocol.h"

namespace quorvel {

class FakeVideoRecordingEngine final : public VideoRecordingEngineProtocol,
                                       public std::enable_shared_from_this<FakeVideoRecordingEngine> {
 public:
  struct Call {
    enum class Kind { start, pause, resume, stop, recover };
    Kind kind = Kind::stop;
    // For start.
    std::optional<VideoRecordingRequest> request;

    bool operator==(const Call&) const = default;
  };

  struct Setup {
    VideoRecorderSnapshot snapshot;
    VideoCapabilities capabilities;
    // Handed out by every ordinary stop.
    std::optional<SavedVideo> savesOnStop;
    // Handed out once by recovery.
    std::vector<SavedVideo> recovered;
    // Written into every recording snapshot.
    std::chrono::system_clock::time_point startedAt;
    // Written into starting and recording snapshots, and into saved videos that carry none.
    Uuid recordingID;
    std::shared_ptr<VideoLibrarySink> library;
  };

  // Shared, so that a subscriber's stream holds the engine only weakly.
  static std::shared_ptr<FakeVideoRecordingEngine> make(Setup setup);
  // A ready identifier for recordings.
  static const Uuid& sampleRecordingID();

  VideoCapabilities capabilities() const override { return capabilities_; }
  AsyncStream<VideoRecorderSnapshot> updates() override;
  // Only from idle: fails when told to, waits in `starting` while starts are held, else records.
  Task<void> start(VideoRecordingRequest request) override;
  // Send the snapshot in every phase, changed or not.
  Task<void> pause() override;
  Task<void> resume() override;
  Task<void> stop() override;
  Task<std::vector<SavedVideo>> recoverUnfinishedRecordings() override;

  // Ends every update stream, so that no subscriber waits on the double once a test is over.
  void finish();
  // Any snapshot becomes the current one and goes to every subscriber.
  void send(VideoRecorderSnapshot snapshot);
  // While recording: seconds (none for a step of 0 or less) pass, for the microphone too unless it
  // stopped delivering.
  Task<void> advance(double seconds);
  // While recording or paused: ends keeping what came before, saved unless nothing was kept.
  Task<void> stopForProtectedContent(double keptSeconds);
  // While recording or paused.
  Task<void> endOnItsOwn(VideoRecorderProblem problem, bool keepsFile);
  // The next start from idle fails with this problem.
  void failNextStart(VideoRecorderProblem problem);
  void holdStarts();
  // Lets every held start go on, in the order they were held.
  void releaseStart(bool pictureArrived);
  void setMicrophoneDelivers(bool delivers);

  VideoRecorderSnapshot snapshot() const;
  std::vector<Call> calls() const;
  std::vector<VideoRecordingRequest> startRequests() const;
  const Uuid& recordingID() const { return recordingID_; }

 private:
  explicit FakeVideoRecordingEngine(Setup setup);

  void log(Call call);
  Task<void> finish(std::optional<VideoRecorderProblem> problem, std::optional<SavedVideo> saved);
  Task<void> untilIdle(bool rememberingStop);
  VideoRecorderSnapshot startSnapshot(const VideoRecordingRequest& request, VideoRecorderPhase phase) const;

  const VideoCapabilities capabilities_;
  const std::chrono::system_clock::time_point startedAt_;
  const Uuid recordingID_;
  const std::shared_ptr<VideoLibrarySink> library_;

  mutable std::mutex mutex_;
  VideoRecorderSnapshot snapshot_;
  std::vector<Call> calls_;
  std::map<Uuid, AsyncStream<VideoRecorderSnapshot>::Continuation> subscribers_;
  std::optional<SavedVideo> savesOnStop_;
  std::vector<SavedVideo> recovered_;
  std::optional<VideoRecorderProblem> startProblem_;
  bool holdsStarts_ = false;
  std::vector<Continuation<bool>> heldStarts_;
  bool stopRequested_ = false;
  std::vector<Continuation<void>> idleWaiters_;
  bool microphoneDelivers_ = true;
};

}  // namespace quorvel
