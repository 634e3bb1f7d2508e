/*
 * Answers the writer calls from a script and encodes nothing. The test's settings and the calls'
 * effects meet in one locked state, so either side may run first. pause(), resume(), endPicture(),
 * finish() and cancel() add their names to the shared call order before anything else, and
 * finish() turns the scripted statistics or result into its answer.
 */
#include "VideoEngine/Doubles/ScriptedVideoWriter.h"

#include <utility>

#include "VideoEngine/Doubles/ScriptedVideoPlatform.h"

namespace quorvel {

// The order must not be null: the calls below use it unchecked.
ScriptedVideoWriter::ScriptedVideoWriter(VideoWriterRequest request, std::shared_ptr<ScriptedCallOrder> order)
    : request_(std::move(request)), order_(std::move(order)), sampleQueue_("test.video.samples") {
  // Reads the member, because the parameter has already been moved from.
  ScriptedVideoPlatform::writeMovie(request_.url, std::nullopt);
}

void ScriptedVideoWriter::setStatistics(const VideoWriterStatistics& statistics) {
  state_.withLock([&](State& state) { state.statistics = statistics; });
}

void ScriptedVideoWriter::setResult(const VideoWriterResult& result) {
  state_.withLock([&](State& state) { state.result = result; });
}

bool ScriptedVideoWriter::wasCancelled() const {
  return state_.withLock([](const State& state) { return state.cancelled; });
}

int ScriptedVideoWriter::finishCount() const {
  return state_.withLock([](const State& state) { return state.finishes; });
}

void ScriptedVideoWriter::pause() {
  order_->add("writer.pause");
  state_.withLock([](State& state) { state.paused = true; });
}

void ScriptedVideoWriter::resume() {
  order_->add("writer.resume");
  state_.withLock([](State& state) { state.paused = false; });
}

bool ScriptedVideoWriter::isPaused() {
  return state_.withLock([](const State& state) { return state.paused; });
}

VideoWriterStatistics ScriptedVideoWriter::statistics() {
  return state_.withLock([](const State& state) { return state.statistics; });
}

Task<void> ScriptedVideoWriter::endPicture() {
  order_->add("writer.endPicture");
  co_return;
}

Task<VideoWriterResult> ScriptedVideoWriter::finish() {
  order_->add("writer.finish");
  // Counted before the hold, so finishCount() already includes a finish that is still held.
  state_.withLock([](State& state) { ++state.finishes; });
  Task<void> passing = finishes_.pass();
  co_await std::move(passing);
  // Read after the hold, so a result or statistics set while the finish waits still count. Without
  // a result, 12.5 recorded seconds give a duration of 12.5.
  const VideoWriterResult result = state_.withLock([&](const State& state) {
    if (state.result) return *state.result;
    return VideoWriterResult{true,
                             state.statistics.recordedSeconds,
                             state.statistics,
                             std::nullopt,
                             std::nullopt,
                             "scripted",
                             std::string(toString(request_.format.codec))};
  });
  if (result.wroteVideo) ScriptedVideoPlatform::writeMovie(request_.url, result.duration);
  co_return result;
}

void ScriptedVideoWriter::cancel() {
  order_->add("writer.cancel");
  state_.withLock([](State& state) { state.cancelled = true; });
}

}  // namespace quorvel
