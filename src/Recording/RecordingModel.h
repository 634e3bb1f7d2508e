#pragma once
// Drives one recording of a window, a display or an area: checks the screen-recording right, shows the
// one-time consent reminder when voices may be recorded, explains the microphone right, has the source
// chosen and hands the request to the engine; then follows the engine's snapshots into one state. The
// engine decides every problem; the model decides what the person sees and in which order. Runs on the
// main executor; its snapshot task holds it weakly.
#include <memory>
#include <optional>
#include <vector>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Recording/MicrophoneAccess.h"
#include "Recording/RecordingControlling.h"
#include "Recording/RecordingDestination.h"
#include "Recording/RecordingFeed.h"
#include "Recording/RecordingSettings.h"
#include "Recording/ScreenRecordingReading.h"
#include "VideoRecorderModel/VideoRecordingEngineProtocol.h"

namespace quorvel {

class RecordingModel final : public RecordingControlling, public std::enable_shared_from_this<RecordingModel> {
 public:
  struct Services {
    std::shared_ptr<VideoRecordingEngineProtocol> engine;
    std::shared_ptr<WindowChoosing> chooser;
    std::shared_ptr<RecordingFeed> feed;
    std::shared_ptr<RecordingSettings> settings;
    std::shared_ptr<MicrophoneAccess> microphone;
    std::shared_ptr<ScreenRecordingReading> screenRecording;
  };

  // Recording time without microphone progress after which the microphone counts as silent.
  static constexpr double microphoneSilenceSeconds = 3.0;

  static std::shared_ptr<RecordingModel> make(Executor& mainExecutor, Services services,
                                              RecordingDestination destination, bool observe);
  ~RecordingModel() override;

  // Follows the engine's snapshots; once.
  void startObserving();

  // Dropped with a log line unless `canStart`.
  Task<void> start(RecordingRequest request);
  Task<void> acknowledgeConsentReminder() override;
  Task<void> allowMicrophone() override;
  Task<void> checkMicrophoneAgain() override;
  Task<void> recordWithoutMicrophone() override;
  void cancel() override;
  Task<void> pause() override;
  Task<void> resume() override;
  // While a source is still being chosen the engine is not asked; the attempt ends when the choice returns.
  Task<void> stop() override;
  // No start is accepted afterwards; returns once the engine has stopped.
  Task<void> finishForTermination();
  void dismiss() override;
  Task<void> recoverUnfinishedRecordings();
  void dismissRecovery() override;

  bool canStart() const;
  std::optional<RecordingMessage> message() const { return state_.message(); }
  std::optional<RecordingMessage> recoveryMessage() const override;
  const RecordingState& state() const override { return state_; }
  const std::vector<RecordedMovie>& recovered() const { return recovered_; }
  const RecordingDestination& destination() const { return destination_; }
  void setDestination(RecordingDestination destination);
  const std::shared_ptr<RecordingFeed>& feed() const { return services_.feed; }
  Observers::Token observe(Observers::Callback callback) override { return observers_.add(std::move(callback)); }

 private:
  struct Session {
    RecordingMode mode = RecordingMode::app;
    std::optional<Uuid> recordingID;
    bool engineAsked = false;
    // Stop came before the engine was asked.
    bool cancelled = false;
    bool sawBusy = false;
    bool stoppedWhileStarting = false;
    // The last microphone figure seen to grow, and the recording time then.
    struct Heard {
      double seconds;
      double elapsed;
    };
    std::optional<Heard> microphoneHeard;
  };

  RecordingModel(Executor& mainExecutor, Services services, RecordingDestination destination);

  void setState(RecordingState state);
  Task<void> askForMicrophone(RecordingRequest request);
  Task<void> continueWithAccess(RecordingRequest request, MicrophoneAccessState access);
  Task<void> chooseAndStart(RecordingRequest request, bool microphoneAllowed);
  Task<void> stopAttempt();
  void apply(const VideoRecorderSnapshot& snapshot);
  void endAttempt(const Session& session, const VideoRecorderSnapshot& snapshot);
  void conclude(RecordingState state);

  Executor& main_;
  Services services_;
  RecordingDestination destination_;
  RecordingState state_;
  std::vector<RecordedMovie> recovered_;
  std::optional<Session> session_;
  bool isPreparing_ = false;
  bool isTerminating_ = false;
  std::optional<TaskHandle<void>> observer_;
  Observers observers_;
};

}  // namespace quorvel
