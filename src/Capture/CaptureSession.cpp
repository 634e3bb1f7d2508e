/*
 * Builds the session, carries its public calls onto the session's executor, and handles stopping
 * and the records of a run. The phase decides what a call gets: stopIsolated() acts on it in a
 * loop, and the statistics and timeline calls use it to choose between live data, the stored final
 * record and an empty one. Callers that meet a start or teardown in progress park in settled()
 * until setPhase() wakes them. State belongs to the executor, so the isolated functions must run
 * there.
 */
#include "Capture/CaptureSession.h"

#include <limits>
#include <utility>

#include "AudioHardware/PropertyListener.h"
#include "Capture/CaptureLog.h"
#include "Capture/CaptureSourceBox.h"
#include "Capture/IOContext.h"
#include "Capture/StartAttempt.h"
#include "MediaModel/HostTicks.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {
namespace {

// The newest events a consumer that falls behind still finds.
constexpr std::size_t sessionEventBuffer = 1024;

// Clamps instead of wrapping: a count of 2^63 would turn negative in a plain cast, and here
// becomes 2^63 - 1.
std::int64_t saturatedCount(std::uint64_t value) {
  constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(value > largest ? largest : value);
}

}  // namespace

std::shared_ptr<CaptureSession> CaptureSession::make(CaptureConfiguration configuration,
                                                     std::shared_ptr<CaptureBackend> backend) {
  // The constructor is private, so make_shared cannot reach it. Shared ownership is required,
  // because the public calls use shared_from_this().
  return std::shared_ptr<CaptureSession>(new CaptureSession(std::move(configuration), std::move(backend)));
}

CaptureSession::CaptureSession(CaptureConfiguration configuration, std::shared_ptr<CaptureBackend> backend)
    : CaptureSession(std::move(configuration), std::move(backend),
                     AsyncStream<CaptureEvent>::make(StreamBuffering::bufferingNewest(sessionEventBuffer))) {}

// Takes the channel as a parameter so that both halves of one pair can be moved into separate
// members. The source box reads configuration_, not the parameter, which has been moved from by
// then; configuration_ must therefore stay declared before tapped_.
CaptureSession::CaptureSession(CaptureConfiguration configuration, std::shared_ptr<CaptureBackend> backend,
                               EventChannel channel)
    : configuration_(std::move(configuration)),
      backend_(std::move(backend)),
      events_(std::move(channel.first)),
      continuation_(std::move(channel.second)),
      tapped_(std::make_shared<CaptureSourceBox>(configuration_.source)),
      executor_(ProductIdentity::current().label("capture.session"), Priority::userInitiated) {}

// Ends the event stream for a consumer that is still reading when the session goes.
CaptureSession::~CaptureSession() { continuation_.finish(); }

Task<bool> CaptureSession::isRunning() {
  const auto self = shared_from_this();
  auto read = [self] { return self->phase_ == Phase::running; };
  co_return co_await runOn(executor_, std::move(read));
}

Task<Expected<TapFormat, CaptureError>> CaptureSession::start() {
  // The work coroutine holds only a bare this, so this pointer in the outer frame keeps the
  // session alive across the await.
  const auto self = shared_from_this();
  Task<Expected<TapFormat, CaptureError>> work = startIsolated();
  co_return co_await runOn(executor_, std::move(work));
}

Task<Expected<CaptureStatistics, CaptureError>> CaptureSession::stop() {
  const auto self = shared_from_this();
  Task<Expected<CaptureStatistics, CaptureError>> work = stopIsolated();
  co_return co_await runOn(executor_, std::move(work));
}

Task<CaptureStatistics> CaptureSession::statistics() {
  const auto self = shared_from_this();
  auto read = [self] { return self->currentStatistics(); };
  co_return co_await runOn(executor_, std::move(read));
}

Task<CaptureTimeline> CaptureSession::timeline() {
  const auto self = shared_from_this();
  auto read = [self] { return self->currentTimeline(); };
  co_return co_await runOn(executor_, std::move(read));
}

// Loops because each wait lets other work run on the actor: after settled() the phase is read
// afresh rather than assumed. A stop() that arrives during another's teardown waits, finds
// `stopped` and returns the stored record.
Task<Expected<CaptureStatistics, CaptureError>> CaptureSession::stopIsolated() {
  for (;;) {
    switch (phase_) {
      case Phase::idle:
        co_return unexpected(CaptureError::of(CaptureError::Kind::notRunning));
      case Phase::starting: {
        const std::shared_ptr<StartAttempt> attempt = attempt_;
        // True means the start was given up before it had an outcome. Nothing was captured, so
        // there is no record to return and this call answers notRunning.
        if (attempt->abandon(CaptureError::of(CaptureError::Kind::cancelled))) {
          co_return unexpected(CaptureError::of(CaptureError::Kind::notRunning));
        }
        // The start thread finished first; start() takes its outcome on its next turn.
        co_await settled();
        break;
      }
      case Phase::running: {
        // teardown() takes the pointer by reference, so this frame keeps its own copy, which stays
        // valid even if running_ is reset meanwhile.
        const std::shared_ptr<const Running> running = running_;
        co_return co_await teardown(running, StopReason::stopped);
      }
      case Phase::stopping:
        co_await settled();
        break;
      case Phase::stopped:
        // A session can be stopped without a final record; that is answered like one that was not
        // running.
        if (finalStatistics_) co_return *finalStatistics_;
        co_return unexpected(CaptureError::of(CaptureError::Kind::notRunning));
    }
  }
}

Task<void> CaptureSession::stopInternally(std::string_view reason) {
  // A reason that arrives when the session is already stopping or stopped is ignored, so it cannot
  // begin a second teardown or replace the first reason.
  if (phase_ != Phase::running) co_return;
  captureLog()->info("capture stopping: {}", reason);
  const std::shared_ptr<const Running> running = running_;
  co_await teardown(running, reason);
}

void CaptureSession::setPhase(Phase phase) {
  phase_ = phase;
  // These two phases are transitions, so waiters stay parked until the next lasting phase.
  if (phase == Phase::starting || phase == Phase::stopping) return;
  std::vector<Continuation<void>> waiting;
  // The list is emptied before anyone is resumed: a resumed waiter may call settled() again and
  // append to settleWaiters_, which would invalidate a loop running over it.
  waiting.swap(settleWaiters_);
  for (const auto& waiter : waiting) waiter.resume();
}

Task<void> CaptureSession::settled() {
  const auto park = [this](Continuation<void> resume) {
    // Without this check a caller that comes when the phase is already settled would park with
    // nobody due to wake it.
    if (phase_ == Phase::starting || phase_ == Phase::stopping) {
      settleWaiters_.push_back(std::move(resume));
    } else {
      resume.resume();
    }
  };
  co_await withContinuation<void>(park);
}

CaptureStatistics CaptureSession::makeStatistics(const Running& running, std::string_view stopReason,
                                                 const CaptureWriter::Snapshot& snapshot) const {
  const StartedResources& resources = running.resources;
  const IOContext& context = *resources.context;
  CaptureStatistics record;
  // The counters are loaded one after another with relaxed order, so a live record is not a
  // snapshot of one instant; framesCaptured and callbackCount may be a callback apart.
  record.framesCaptured = saturatedCount(context.framesCaptured.loadRelaxed());
  record.framesWritten = snapshot.framesWritten;
  record.callbackCount = saturatedCount(context.callbackCount.loadRelaxed());
  record.discontinuityCount = saturatedCount(context.discontinuityCount.loadRelaxed());
  record.totalGapFrames = saturatedCount(context.totalGapFrames.loadRelaxed());
  record.droppedFrames = context.ring().droppedFrames();
  record.overrunCount = context.ring().overrunCount();
  record.overloadCount = context.overloadCount.loadRelaxed();
  record.tapSampleRate = running.format.sampleRate;
  record.tapChannelCount = running.format.channelCount;
  record.tapIsInterleaved = running.format.isInterleaved;
  record.aggregateBufferFrameSize = resources.aggregate.info.bufferFrameSize;
  record.composition = std::string(name(resources.aggregate.composition));
  // Measured up to this call, so the duration of a live record grows from one request to the next.
  record.duration = std::chrono::duration<double>(ContinuousClock::now() - resources.startInstant).count();
  record.peak = snapshot.peak;
  record.rms = snapshot.rms;
  record.perMinuteRMS = snapshot.perMinuteRMS;
  record.cpu = ProcessCPUMeter::usage(resources.startSample, ProcessCPUMeter::sample());
  record.permissionWaitSeconds = resources.permissionWaitSeconds;
  record.silentWhileSourceRunning = running.writerControl->silentWhileSourceRunning();
  record.stopReason = std::string(stopReason);
  record.outputPath = configuration_.outputURL.string();
  const CaptureTimeline timeline(running.format.sampleRate, HostTicks::ticksPerSecond,
                                 running.writerControl->timelineMarks());
  record.timelineMarkCount = static_cast<std::int64_t>(timeline.marks.size());
  record.timelineMarksDropped = context.marks().droppedMarks();
  record.hostTimeFallbackCount = context.marks().hostTimeFallbackCount();
  // Without a fitted rate there is no drift to state, and the field keeps its default.
  if (timeline.fittedTicksPerFrame()) record.driftPPM = timeline.driftPPM();
  record.maxHostTimeStepErrorTicks = running.writerControl->maxHostTimeStepError();
  return record;
}

CaptureStatistics CaptureSession::currentStatistics() const {
  if (phase_ == Phase::running || phase_ == Phase::stopping) {
    // A live record gives "running" as its reason even while the teardown is under way. running_
    // must be set in both of these phases, as it is dereferenced unchecked.
    return makeStatistics(*running_, StopReason::running, running_->writerControl->snapshot());
  }
  if (phase_ == Phase::stopped && finalStatistics_) return *finalStatistics_;
  // Covers a session that is idle, starting, or stopped without a record.
  return CaptureStatistics::zero(configuration_.outputURL.string());
}

CaptureTimeline CaptureSession::currentTimeline() const {
  if (phase_ == Phase::running || phase_ == Phase::stopping) {
    return CaptureTimeline(running_->format.sampleRate, HostTicks::ticksPerSecond,
                           running_->writerControl->timelineMarks());
  }
  if (phase_ == Phase::stopped && finalTimeline_) return *finalTimeline_;
  // Sample rate 0 with no marks stands for a session that has no timeline to give.
  return CaptureTimeline(0, HostTicks::ticksPerSecond, {});
}

}  // namespace quorvel
