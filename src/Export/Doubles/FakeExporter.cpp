/*
 * Plays an export engine from a script that tests change through the setters. A call copies its
 * answers from the script under the mutex, waits at a gate if its kind is held, and then answers
 * from those copies. A gate is a parked continuation in the script's map, which either release()
 * or the task's cancellation takes out and resumes. Exports run as spawned tasks that share
 * ownership of the script, so they do not reach back into the exporter.
 */
#include "Export/Doubles/FakeExporter.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "Export/Plan/ExportPlan.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Text/Uuid.h"

namespace quorvel {

// Held by shared pointer in the exporter and in its running calls, so a parked call still has its
// mutex and gate after the exporter is gone. Fields are read and written under `mutex` once the
// script is shared.
struct FakeExporter::Script {
  std::mutex mutex;
  ExportSource source;
  std::optional<ExportError> sourceError;
  std::optional<ExportOutcome> outcome;
  EstimateAnswer estimate;
  std::vector<double> progressSteps;
  bool holdsExports = false;
  bool holdsEstimates = false;
  bool holdsSources = false;
  std::vector<ExportRequest> exportRequests;
  std::vector<ExportRequest> estimateRequests;
  std::map<Uuid, Continuation<void>> gates;

  Script(ExportSource source, EstimateAnswer estimate, std::vector<double> progressSteps)
      : source(std::move(source)), estimate(std::move(estimate)), progressSteps(std::move(progressSteps)) {}
};

namespace {

// Below 6 frames both counts are 1, which keeps very short sources from counting 0. 90 frames give
// 30 output frames, all 30 sampled; 900 give 300, of which 200 are sampled.
ExportEstimate fakeEstimateOf(const ExportSource& source, std::int64_t bytes) {
  const std::int64_t frames = source.frames.count();
  if (frames < 6) return {bytes, 1, 1};
  return {bytes, frames / 3, std::min<std::int64_t>(frames / 3, 200)};
}

}  // namespace

// Each wait has its own identifier, so a cancellation finds just its own entry. Whoever removes
// the entry under the mutex resumes it, which keeps release() and a cancellation from resuming the
// same caller twice.
Task<void> FakeExporter::gate(std::shared_ptr<Script> script) {
  const Uuid identifier = Uuid::random();
  CancellationHandler onCancel([script, identifier] {
    std::optional<Continuation<void>> held;
    {
      const std::lock_guard lock(script->mutex);
      if (const auto gate = script->gates.find(identifier); gate != script->gates.end()) {
        held.emplace(std::move(gate->second));
        script->gates.erase(gate);
      }
    }
    // Resumed after the lock is dropped, since the resumed code may take the same mutex.
    if (held) held->resume();
  });
  auto park = [script, identifier](Continuation<void> caller) {
    std::unique_lock lock(script->mutex);
    // A cancellation handler that ran before the entry existed found nothing to resume. Checking
    // under the mutex catches that case; a handler that comes later waits for the mutex and then
    // finds the entry. Without the check the caller could stay parked until release().
    if (isCancelled()) {
      lock.unlock();
      caller.resume();
      return;
    }
    script->gates.emplace(identifier, std::move(caller));
  };
  co_await withContinuation<void>(std::move(park));
}

FakeExporter::FakeExporter(ExportSource source, std::int64_t estimatedBytes, std::vector<double> progressSteps)
    : FakeExporter(std::move(source), estimatedBytes, std::move(progressSteps), globalExecutor()) {}

FakeExporter::FakeExporter(ExportSource source, std::int64_t estimatedBytes, std::vector<double> progressSteps,
                           Executor& exportExecutor)
    : exportExecutor_(exportExecutor) {
  // Worked out before `source` is moved into the script.
  const ExportEstimate estimate = fakeEstimateOf(source, estimatedBytes);
  script_ = std::make_shared<Script>(std::move(source), estimate, std::move(progressSteps));
}

const ExportSource& FakeExporter::sampleSource() {
  static const ExportSource sample("/Recordings/Notes 2026-10-08 14.03.22.mov", ExportPixelSize{1920, 1080},
                                   ExportFrames::regular(90, 30), 30, true, true);
  return sample;
}

ExportedFile FakeExporter::file(const ExportRequest& request, const ExportSource& source) {
  // `kept.end` is one past the last kept frame: frames 30 up to 60 make 30 movie frames. The
  // duration runs between the boundaries at those two positions, and the GIF's frame count follows
  // from it and the chosen rate.
  const ExportFrameRange kept = source.cuts.kept(request.trim);
  const double duration = source.cuts.boundary(kept.end).seconds() - source.cuts.boundary(kept.first).seconds();
  ExportedFile made;
  made.url = request.folder / (request.baseName + "." + std::string(request.kind.fileExtension()));
  made.kind = request.kind;
  made.bytes = 1'000'000;
  if (const ExportGIFOptions* gif = request.kind.gif()) {
    made.pixelSize = ExportPlan::gifSize(source.pixelSize, gif->width);
    made.frameCount = ExportPlan::gifFrameCount(duration, gif->frameRate);
  } else {
    made.pixelSize = ExportPlan::movieSize(source.pixelSize, request.kind.movie()->size);
    made.frameCount = kept.end - kept.first;
  }
  made.duration = duration;
  made.workSeconds = 0.5;
  return made;
}

// Leaves the scripted estimate as it was, even when the new source has another frame count;
// setEstimate() changes that.
void FakeExporter::setSource(ExportSource source) {
  const std::lock_guard lock(script_->mutex);
  script_->source = std::move(source);
}

void FakeExporter::setSourceError(std::optional<ExportError> error) {
  const std::lock_guard lock(script_->mutex);
  script_->sourceError = error;
}

void FakeExporter::setOutcome(std::optional<ExportOutcome> outcome) {
  const std::lock_guard lock(script_->mutex);
  script_->outcome = std::move(outcome);
}

void FakeExporter::setEstimate(EstimateAnswer estimate) {
  const std::lock_guard lock(script_->mutex);
  script_->estimate = std::move(estimate);
}

// Sets all three flags at once. Turning one off lets later calls through but leaves those already
// at a gate parked; release() or cancellation frees them.
void FakeExporter::hold(bool exports, bool estimates, bool sources) {
  const std::lock_guard lock(script_->mutex);
  script_->holdsExports = exports;
  script_->holdsEstimates = estimates;
  script_->holdsSources = sources;
}

void FakeExporter::release() {
  std::map<Uuid, Continuation<void>> released;
  {
    const std::lock_guard lock(script_->mutex);
    script_->holdsExports = script_->holdsEstimates = script_->holdsSources = false;
    // Swapping empties the map under the mutex, so a cancellation arriving now finds no entry and
    // leaves the resuming to the loop below.
    released.swap(script_->gates);
  }
  for (const auto& [identifier, caller] : released) caller.resume();
}

std::vector<ExportRequest> FakeExporter::exportRequests() const {
  const std::lock_guard lock(script_->mutex);
  return script_->exportRequests;
}

std::vector<ExportRequest> FakeExporter::estimateRequests() const {
  const std::lock_guard lock(script_->mutex);
  return script_->estimateRequests;
}

std::size_t FakeExporter::waitingCount() const {
  const std::lock_guard lock(script_->mutex);
  return script_->gates.size();
}

// Ignores the path. The answer is copied before the gate, so a setter called while this waits
// affects later openings only. Cancellation ends the wait but not the answer: the scripted source
// or error is still returned.
Task<Expected<ExportSource, ExportError>> FakeExporter::source(std::filesystem::path) {
  const std::shared_ptr<Script> script = script_;
  std::unique_lock lock(script->mutex);
  const ExportSource source = script->source;
  const std::optional<ExportError> error = script->sourceError;
  const bool holds = script->holdsSources;
  lock.unlock();
  if (holds) co_await gate(script);
  if (error) co_return unexpected(*error);
  co_return source;
}

Task<FakeExporter::EstimateAnswer> FakeExporter::estimate(ExportRequest request) {
  const std::shared_ptr<Script> script = script_;
  std::unique_lock lock(script->mutex);
  // Recorded before the gate, so a test can see a request that is still held.
  script->estimateRequests.push_back(request);
  const EstimateAnswer answer = script->estimate;
  const bool holds = script->holdsEstimates;
  lock.unlock();
  if (holds) co_await gate(script);
  // Cancellation wins over the scripted answer, and a movie gets none even when an error is
  // scripted.
  if (isCancelled()) co_return unexpected(ExportError::of(ExportError::Kind::cancelled));
  if (!request.kind.gif()) co_return std::nullopt;
  co_return answer;
}

// Copies the script at the call, before the task is spawned, so later setters and hold() do not
// touch this export.
ExportJob FakeExporter::exportRecording(ExportRequest request) {
  std::unique_lock lock(script_->mutex);
  script_->exportRequests.push_back(request);
  std::vector<double> steps = script_->progressSteps;
  const bool holds = script_->holdsExports;
  std::optional<ExportOutcome> outcome = script_->outcome;
  ExportSource source = script_->source;
  lock.unlock();

  auto [progress, feed] = ExportJob::makeProgress();
  auto run = [script = script_, feed = std::move(feed), steps = std::move(steps), holds, outcome = std::move(outcome),
              request = std::move(request), source = std::move(source)]() -> Task<ExportOutcome> {
    // Sent before the gate, so a held export has already reported its scripted steps.
    for (const double step : steps) feed.yield(ExportProgress{step});
    if (holds) co_await gate(script);
    // Stands when the task was cancelled, whatever outcome is scripted.
    ExportOutcome result = unexpected(ExportError::of(ExportError::Kind::cancelled));
    if (!isCancelled()) {
      result = outcome.value_or(ExportOutcome(FakeExporter::file(request, source)));
      // A scripted failure ends without the final 1.0.
      if (result) feed.yield(ExportProgress{1.0});
    }
    // Reached on success, failure and cancellation alike, so the progress ends with the export.
    feed.finish();
    co_return result;
  };
  return ExportJob(std::move(progress), spawn(exportExecutor_, std::move(run)));
}

}  // namespace quorvel
