/*
 * Moves calls from outside onto the engine's executor and sends its state to subscribers. The
 * public operations hand their inner work to runOn, so the stored snapshot, the subscriber map and
 * the idle waiters are worked on there, one operation at a time and without locks. A subscriber
 * first gets the stored snapshot and then each one that publish sends. Code that brings the phase
 * back to idle must also call wakeIdleWaiters, or whoever waits in untilIdle stays suspended.
 */
#include "VideoEngine/WindowVideoEngine.h"

#include <utility>

#include "Library/SystemTrash.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/Sleep.h"
#include "VideoEngine/VideoFiles.h"

namespace quorvel {
namespace {

// A subscriber that does not read keeps only the newest snapshots.
constexpr std::size_t engineSnapshotBuffer = 8;

Task<Expected<void, Cancelled>> engineTickSleep(std::chrono::nanoseconds duration) {
  co_return co_await sleep(duration);
}

}  // namespace

// The initialisers read the parameter named platform, which hides the member of that name, so the
// order of the fields does not matter here. The sound backend and the library sink stay null until
// the owner sets them.
WindowVideoEngine::Environment::Environment(std::shared_ptr<WindowCaptureBackend> backend,
                                            const VideoPlatform& platform)
    : backend(std::move(backend)),
      trash(std::make_shared<SystemTrash>()),
      now([] { return std::chrono::system_clock::now(); }),
      availableBytes(&VideoFiles::availableBytes),
      platform(platform),
      fileExtension(platform.fileExtension),
      makeWriter(platform.makeWriter),
      passthroughCopy(platform.passthroughCopy),
      place(&VideoFiles::place),
      playableDuration(platform.playableDuration),
      replay(platform.replay),
      finishesByCopy(platform.finishesByCopy),
      sleep(&engineTickSleep) {}

// Members are initialised in declaration order, and capabilities_ is declared ahead of
// environment_. Moving it behind would read the capabilities out of an environment that has
// already been moved from.
WindowVideoEngine::WindowVideoEngine(Executor& executor, std::filesystem::path journalFolder, Environment environment,
                                     std::optional<VideoCapabilities> capabilities)
    : executor_(executor),
      capabilities_(capabilities.value_or(environment.platform.capabilities)),
      journalFolder_(std::move(journalFolder)),
      environment_(std::move(environment)) {}

// A recording still running is left to its writer and journal: the next launch saves it. Its event loop
// ends with the stream.
WindowVideoEngine::~WindowVideoEngine() {
  if (ticker_) ticker_->cancel();
  if (current_) current_->events.finish();
}

AsyncStream<VideoRecorderSnapshot> WindowVideoEngine::updates() {
  auto [stream, subscriber] =
      AsyncStream<VideoRecorderSnapshot>::make(StreamBuffering::bufferingNewest(engineSnapshotBuffer));
  const Uuid id = Uuid::random();
  // Both callbacks hold the engine weakly, so an open stream does not keep it alive.
  const std::weak_ptr<WindowVideoEngine> engine = weak_from_this();
  subscriber.setOnTermination([engine, id](StreamTermination) {
    const auto self = engine.lock();
    if (!self) return;
    // The map is changed on the executor, so the erase is enqueued instead of done in place. The
    // engine is locked again there because it may have gone in the meantime.
    self->executor_.enqueue([engine, id] {
      if (const auto alive = engine.lock()) alive->continuations_.erase(id);
    });
  });
  executor_.enqueue([engine, subscriber, id] {
    if (const auto self = engine.lock()) self->addSubscriber(subscriber, id);
  });
  return std::move(stream);
}

Task<void> WindowVideoEngine::start(VideoRecordingRequest request) {
  // Held in this coroutine's frame until the work is done: the member task knows only a raw this.
  const auto self = shared_from_this();
  Task<void> work = startRecording(std::move(request));
  co_await runOn(executor_, std::move(work));
}

Task<void> WindowVideoEngine::pause() {
  const auto self = shared_from_this();
  auto work = [self] { self->pauseRecording(); };
  co_await runOn(executor_, std::move(work));
}

Task<void> WindowVideoEngine::resume() {
  const auto self = shared_from_this();
  auto work = [self] { self->resumeRecording(); };
  co_await runOn(executor_, std::move(work));
}

Task<void> WindowVideoEngine::stop() {
  const auto self = shared_from_this();
  Task<void> work = stopRecording();
  co_await runOn(executor_, std::move(work));
}

Task<std::vector<SavedVideo>> WindowVideoEngine::recoverUnfinishedRecordings() {
  const auto self = shared_from_this();
  Task<std::vector<SavedVideo>> work = recoverAll();
  co_return co_await runOn(executor_, std::move(work));
}

Task<VideoRecorderSnapshot> WindowVideoEngine::currentSnapshot() {
  const auto self = shared_from_this();
  // The lambda returns by value, so the caller gets a copy made on the executor.
  auto read = [self] { return self->snapshot_; };
  co_return co_await runOn(executor_, std::move(read));
}

Task<void> WindowVideoEngine::untilIdle() {
  const auto self = shared_from_this();
  Task<void> work = waitUntilIdle();
  co_await runOn(executor_, std::move(work));
}

// Sending and registering happen in one executor step, so no publish can fall between them and be
// missed.
void WindowVideoEngine::addSubscriber(AsyncStream<VideoRecorderSnapshot>::Continuation subscriber, const Uuid& id) {
  subscriber.yield(snapshot_);
  continuations_.insert_or_assign(id, std::move(subscriber));
}

void WindowVideoEngine::publish() {
  for (const auto& [id, subscriber] : continuations_) subscriber.yield(snapshot_);
}

// Starts from a fresh snapshot so that progress and notices of the last recording do not linger;
// only the fields copied here survive.
void WindowVideoEngine::publishIdle(const VideoRecorderProblem& problem) {
  VideoRecorderSnapshot idle;
  idle.source = snapshot_.source;
  idle.format = snapshot_.format;
  idle.lastSaved = snapshot_.lastSaved;
  idle.problem = problem;
  snapshot_ = std::move(idle);
  publish();
  wakeIdleWaiters();
}

Task<void> WindowVideoEngine::waitUntilIdle() {
  if (snapshot_.phase == VideoRecorderPhase::idle) co_return;
  auto park = [this](Continuation<void> waiter) { idleWaiters_.push_back(std::move(waiter)); };
  co_await withContinuation<void>(park);
}

void WindowVideoEngine::wakeIdleWaiters() {
  if (snapshot_.phase != VideoRecorderPhase::idle) return;
  std::vector<Continuation<void>> waiting;
  // The list is emptied before anyone is resumed: a waiter that waits again would otherwise push
  // into the vector being walked.
  waiting.swap(idleWaiters_);
  for (const auto& waiter : waiting) waiter.resume();
}

}  // namespace quorvel
