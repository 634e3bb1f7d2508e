#pragma once
// Records the sound of some processes through a tap inside a private capture device: an actor on a
// serial executor of its own. Made once, started once, stopped once. The sound-server work of the
// start runs on a start thread while start() waits on a StartAttempt (bounded by a watchdog); a writer
// thread empties the rings; listeners end the capture when its world changes; one ordered teardown
// ends every run. The actor is reentrant at its waits (the start, the writer's outcome, stop()'s wait
// for a start or teardown to settle), so state is looked at again after each.
//
// A running session is kept alive by its writer thread until that thread ends.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Capture/CaptureBackend.h"
#include "Capture/CaptureConfiguration.h"
#include "Capture/CaptureError.h"
#include "Capture/CaptureEvent.h"
#include "Capture/CaptureStatistics.h"
#include "Capture/CaptureWriter.h"
#include "Capture/OverloadListener.h"
#include "Capture/SilenceWatch.h"
#include "Capture/StartedResources.h"
#include "Capture/WriterLoop.h"
#include "MediaModel/CaptureTimeline.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class CaptureSourceBox;
class PropertyListener;
class StartAttempt;

class CaptureSession final : public std::enable_shared_from_this<CaptureSession> {
 public:
  static constexpr double progressInterval = WriterLoopSettings::progressInterval;
  // Seconds into a start before the caller hears that it waits for the sound server.
  static constexpr double waitingNoticeDelay = 2.0;
  // A caller tells the silence warning from other warnings by comparing with this text.
  static constexpr std::string_view silenceWarning = SilenceWatch::warning;
  static constexpr std::string_view silenceWithdrawn = SilenceWatch::withdrawal;
  // Why a capture ended, as its final statistics say.
  struct StopReason {
    static constexpr std::string_view stopped = "stopped";
    static constexpr std::string_view running = "running";
    static constexpr std::string_view writingFailed = "writing failed";
    static constexpr std::string_view audioSystemRestarted = "audio system restarted";
    static constexpr std::string_view sourceQuit = "source quit";
    static constexpr std::string_view outputDeviceChanged = "output device changed";
    static constexpr std::string_view ioStoppedAbnormally = "IO stopped abnormally";
    static constexpr std::string_view captureDeviceLost = "capture device lost";
    static constexpr std::string_view tapFormatChanged = "tap format changed";
  };

  // Touches nothing on the sound server.
  static std::shared_ptr<CaptureSession> make(CaptureConfiguration configuration,
                                              std::shared_ptr<CaptureBackend> backend);
  CaptureSession(const CaptureSession&) = delete;
  CaptureSession& operator=(const CaptureSession&) = delete;
  ~CaptureSession();

  const CaptureConfiguration& configuration() const { return configuration_; }
  // The one stream of the session's events, for one consumer; it keeps the newest 1024 unread. It ends
  // after `stopped`, after a failed start, or when the session goes.
  AsyncStream<CaptureEvent>& events() { return events_; }

  // True only while capturing: not while starting or stopping.
  Task<bool> isRunning();
  // The tap's format once the capture runs and `started` was yielded.
  Task<Expected<TapFormat, CaptureError>> start();
  // Ends the capture and gives its final record; returns once the writer thread has ended and every
  // object of the capture is released. Stopping a start makes start() fail with `cancelled`.
  Task<Expected<CaptureStatistics, CaptureError>> stop();
  // A live record while running or stopping, the final one once stopped, else the zero record.
  Task<CaptureStatistics> statistics();
  Task<CaptureTimeline> timeline();

  // Only while running; the configuration keeps the mute behaviour it started with.
  Task<Expected<void, CaptureError>> setMute(TapMuteBehavior mute);
  // Re-taps a running capture of processes; a system mix ignores it. An empty list is refused first.
  Task<Expected<void, CaptureError>> updateProcesses(std::vector<AudioObjectID> processes);
  // Whether a tapped process plays sound now (never this program).
  Task<bool> isSourcePlaying();

 private:
  enum class Phase { idle, starting, running, stopping, stopped };

  struct Running {
    StartedResources resources;
    // As found at start; later formats are compared with it.
    TapFormat format;
    std::optional<OverloadListener> overloadListener;
    std::vector<std::shared_ptr<PropertyListener>> listeners;
    std::shared_ptr<WriterControl> writerControl;
    std::shared_ptr<WriterCompletion> writerOutcome;
  };

  class WriterEvents;
  enum class ListenedObject { system, aggregate, tap };

  using EventChannel = std::pair<AsyncStream<CaptureEvent>, AsyncStream<CaptureEvent>::Continuation>;

  CaptureSession(CaptureConfiguration configuration, std::shared_ptr<CaptureBackend> backend);
  CaptureSession(CaptureConfiguration configuration, std::shared_ptr<CaptureBackend> backend, EventChannel channel);

  // On the actor.
  Task<Expected<TapFormat, CaptureError>> startIsolated();
  TapFormat finishStart(StartedResources resources);
  Task<Expected<CaptureStatistics, CaptureError>> stopIsolated();
  Expected<void, CaptureError> setMuteIsolated(TapMuteBehavior mute);
  Expected<void, CaptureError> updateProcessesIsolated(const std::vector<AudioObjectID>& processes);
  // Coroutines take what outlives their callers' awaits by reference, and texts as views of the
  // constant reasons, so that no argument is a temporary of the await.
  Task<void> stopInternally(std::string_view reason);
  Task<void> writerFailed(const CaptureError& error);
  Task<CaptureStatistics> teardown(const std::shared_ptr<const Running>& running, std::string_view reason);
  CaptureStatistics makeStatistics(const Running& running, std::string_view stopReason,
                                   const CaptureWriter::Snapshot& snapshot) const;
  CaptureStatistics currentStatistics() const;
  CaptureTimeline currentTimeline() const;
  void yieldProgress();
  std::shared_ptr<WriterCompletion> startWriterThread(const StartedResources& resources,
                                                      std::shared_ptr<WriterControl> control);

  std::vector<std::shared_ptr<PropertyListener>> installListeners(AudioObjectID aggregateID, AudioObjectID tapID);
  void listen(std::vector<std::shared_ptr<PropertyListener>>& installed, ListenedObject object, AudioObjectID id,
              std::vector<std::uint32_t> selectors);
  Task<void> propertiesChanged(ListenedObject object, const std::vector<std::uint32_t>& selectors);
  Task<void> systemPropertiesChanged(const std::vector<std::uint32_t>& selectors);
  Task<void> aggregatePropertiesChanged(const std::vector<std::uint32_t>& selectors);
  Task<void> checkTapFormat(const Running& running);
  bool sourceHasQuit() const;
  std::string defaultOutputLabel() const;

  // Sets the phase; leaving `starting` or `stopping` wakes everyone waiting in settled().
  void setPhase(Phase phase);
  // Until the phase is neither `starting` nor `stopping`. A cancelled caller waits all the same.
  Task<void> settled();

  CaptureConfiguration configuration_;
  std::shared_ptr<CaptureBackend> backend_;
  AsyncStream<CaptureEvent> events_;
  AsyncStream<CaptureEvent>::Continuation continuation_;
  Phase phase_ = Phase::idle;
  std::shared_ptr<StartAttempt> attempt_;
  // While running or stopping.
  std::shared_ptr<const Running> running_;
  std::shared_ptr<CaptureSourceBox> tapped_;
  std::optional<CaptureStatistics> finalStatistics_;
  std::optional<CaptureTimeline> finalTimeline_;
  std::vector<Continuation<void>> settleWaiters_;
  // Last, so that it finishes its jobs before anything they touch goes.
  SerialExecutor executor_;
};

}  // namespace quorvel
