/*
 * Starts a capture and carries the reports of its writer thread. startIsolated() runs on the
 * session's actor, hands the start sequence to a thread of its own and waits on a shared
 * StartAttempt, which the watchdog can give up when the permission timeout runs out. On success
 * finishStart() takes over the resources, installs the listeners, launches the writer thread and
 * moves the phase from starting to running. From then on the writer reports through WriterEvents,
 * and whatever touches session state comes back as a task on the actor.
 */
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "AudioHardware/AudioSystem.h"
#include "Capture/CaptureLog.h"
#include "Capture/CaptureSession.h"
#include "Capture/CaptureSourceBox.h"
#include "Capture/IOContext.h"
#include "Capture/StartAttempt.h"
#include "Capture/StartSequence.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/Sleep.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Files/WriterThread.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {
namespace {

// Seconds as a sleep; what is not a positive number is no wait, and no wait lasts beyond a century.
std::chrono::nanoseconds watchdogDelay(double seconds) {
  // The cap keeps the cast in range: 3.2e9 s is 3.2e18 ns, below the roughly 9.2e18 that a signed
  // 64-bit count holds. NaN fails the comparison and so becomes 0.
  const double bounded = seconds > 0 ? std::min(seconds, 3.2e9) : 0.0;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(bounded));
}

// Tells the caller after a while that the start waits for the sound server, then gives the start up.
// A sleep that ends as the start does may resume after the start has cancelled the watch on the
// actor: the watch then tells nothing, so that no notice follows the start's outcome.
Task<void> permissionWatchdog(double timeout, AsyncStream<CaptureEvent>::Continuation events,
                              std::shared_ptr<StartAttempt> attempt) {
  const double total = timeout > 0 ? timeout : 0.0;
  // The two sleeps add up to the timeout: with a timeout of 60 s and a notice delay of, say, 2 s
  // they last 2 s and 58 s. A timeout shorter than the delay puts the notice at its end and leaves
  // 0 for the second sleep.
  const double notice = std::min(total, CaptureSession::waitingNoticeDelay);
  if (!(co_await sleep(watchdogDelay(notice))) || isCancelled()) co_return;
  events.yield(CaptureEvent::waitingForPermission());
  if (!(co_await sleep(watchdogDelay(total - notice)))) co_return;
  if (attempt->abandon(CaptureError::permissionTimedOut(timeout))) {
    captureLog()->error("no IOProc after {:.0f} s; giving up on the permission dialog", timeout);
  }
}

// The thread is detached and can still be running after the watchdog has given the start up, so
// its closure owns a copy of the configuration and a share of the attempt and the backend instead
// of borrowing from the session.
void launchStartThread(CaptureConfiguration configuration, std::shared_ptr<StartAttempt> attempt,
                       std::shared_ptr<CaptureBackend> backend) {
  std::thread([configuration = std::move(configuration), attempt = std::move(attempt), backend = std::move(backend)] {
    static const std::string threadName = ProductIdentity::current().kernelThreadName("capture.start");
    pthread_setname_np(pthread_self(), threadName.c_str());
    recordCurrentThreadPriority(Priority::userInitiated);
    runStart(configuration, *attempt, *backend);
  }).detach();
}

}  // namespace

// What the writer thread tells the session: warnings straight into the event stream, progress and
// failures as tasks on the actor.
class CaptureSession::WriterEvents final : public WriterLoopListener {
 public:
  WriterEvents(std::shared_ptr<CaptureSession> session, AsyncStream<CaptureEvent>::Continuation events)
      : session_(std::move(session)), events_(std::move(events)) {}

  void warning(const std::string& text) override {
    if (text == silenceWarning) {
      captureLog()->error("{}", text);
    } else {
      captureLog()->info("{}", text);
    }
    events_.yield(CaptureEvent::warning(text));
  }

  void progressDue() override {
    // The session is null when it was already gone as the writer thread began. Progress and
    // failures are then dropped, while warnings still reach the stream.
    if (!session_) return;
    // A lambda coroutine reads its captures from the closure object, not from its own frame, so
    // the closure itself is moved into spawn() and has to outlive the task.
    auto progress = [session = session_]() -> Task<void> {
      session->yieldProgress();
      co_return;
    };
    spawn(session_->executor_, std::move(progress));
  }

  void writerFailed(const CaptureError& error) override {
    if (!session_) return;
    auto react = [session = session_, error]() -> Task<void> { co_await session->writerFailed(error); };
    spawn(session_->executor_, std::move(react));
  }

 private:
  std::shared_ptr<CaptureSession> session_;
  AsyncStream<CaptureEvent>::Continuation events_;
};

Task<Expected<TapFormat, CaptureError>> CaptureSession::startIsolated() {
  // Stopped counts as not idle, so a session that has ended or failed to start cannot be started
  // again.
  if (phase_ != Phase::idle) co_return unexpected(CaptureError::of(CaptureError::Kind::alreadyRunning));
  // An empty list is an error just for a process capture; a system mix that excludes nothing is
  // valid and goes on.
  if (configuration_.source.kind == CaptureSource::Kind::processes && configuration_.source.objects.empty()) {
    setPhase(Phase::stopped);
    continuation_.finish();
    co_return unexpected(CaptureError::of(CaptureError::Kind::noProcesses));
  }
  const auto attempt = std::make_shared<StartAttempt>();
  attempt_ = attempt;
  // Set before the wait below suspends: the actor can then run other calls, and a second start
  // must already find the phase changed.
  setPhase(Phase::starting);
  launchStartThread(configuration_, attempt, backend_);
  // On the actor, which it leaves free while it sleeps: a start it gives up on resumes after its log line.
  const TaskHandle<void> watchdog =
      spawn(executor_, permissionWatchdog(configuration_.permissionTimeout, continuation_, attempt));
  StartAttempt::Outcome outcome = co_await attempt->wait();
  watchdog.cancel();
  attempt_.reset();
  if (!outcome) {
    // A failed start ends the stream without a stopped event; the returned error tells the reason.
    setPhase(Phase::stopped);
    continuation_.finish();
    co_return unexpected(std::move(outcome.error()));
  }
  co_return finishStart(std::move(*outcome));
}

// Runs on the actor without suspending. Everything that needs `resources` as a whole, the writer
// thread included, is set up before they are moved into Running, and the format is copied out
// first because it is still needed afterwards.
TapFormat CaptureSession::finishStart(StartedResources resources) {
  auto control = std::make_shared<WriterControl>();
  auto overload = OverloadListener::make(*backend_, resources.aggregate.id, resources.context);
  auto listeners = installListeners(resources.aggregate.id, resources.tap.id);
  auto completion = startWriterThread(resources, control);
  const TapFormat format = resources.tap.format;
  running_ = std::make_shared<const Running>(
      Running{std::move(resources), format, std::move(overload), std::move(listeners), control, completion});
  // Follows the assignment of running_, since methods that find the phase running dereference it
  // unchecked.
  setPhase(Phase::running);
  const StartedResources& started = running_->resources;
  captureLog()->info(
      "capture started: {}, aggregate buffer {} frames, composition {}, tap in input {}, permission wait {:.2f} s",
      format.description(), started.aggregate.info.bufferFrameSize, name(started.aggregate.composition),
      started.streamLayout.description(), started.permissionWaitSeconds);
  continuation_.yield(CaptureEvent::started(format));
  return format;
}

std::shared_ptr<WriterCompletion> CaptureSession::startWriterThread(const StartedResources& resources,
                                                                    std::shared_ptr<WriterControl> control) {
  WriterLoopSettings settings;
  settings.drainInterval = configuration_.drainInterval;
  settings.silenceLimit = configuration_.silenceWarningAfter;
  // Asked once per capture. If the lookup fails there is no own object, and the playing check
  // leaves no process out on that account.
  const auto own = AudioSystem::ownProcessObject(backend_->hardware());
  const std::optional<AudioObjectID> ownObject = own ? *own : std::nullopt;
  // The closure shares the source box, not a copy of the source, so the writer asks about the
  // processes tapped now, also after updateProcesses().
  settings.isPlaying = [box = tapped_, backend = backend_, ownObject] {
    return box->isPlaying(backend->hardware(), ownObject);
  };
  auto completion = std::make_shared<WriterCompletion>();
  WriterThread::start(WriterThread::defaultNiceLevel,
                      [session = weak_from_this(), writer = resources.writer, control, completion,
                       settings = std::move(settings), events = continuation_](const WriterThread::Identity&) {
                        WriterEvents told(session.lock(), events);
                        LiveWriterLoopClock clock;
                        completion->complete(runWriter(*writer, *control, settings, told, clock));
                      });
  return completion;
}

void CaptureSession::yieldProgress() {
  // A progress task may have been queued before a stop and run after it, when running_ is already
  // empty.
  if (phase_ != Phase::running) return;
  continuation_.yield(
      CaptureEvent::progress(makeStatistics(*running_, StopReason::running, running_->writerControl->snapshot())));
}

// Takes the error's text before it suspends, and sends the warning before asking for the stop,
// because teardown() finishes the event stream.
Task<void> CaptureSession::writerFailed(const CaptureError& error) {
  const std::string description = error.reason();
  captureLog()->error("writing failed: {}", description);
  continuation_.yield(CaptureEvent::warning(description));
  co_await stopInternally(StopReason::writingFailed);
}

}  // namespace quorvel
