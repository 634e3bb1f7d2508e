/*
 * Keeps a copy of what a writer hands over, so that a caller can inspect the whole history through
 * one snapshot. Each method holds the same mutex for its full length, so a snapshot never shows
 * half a write. Refusals are set beforehand, and a refused prepare() or write() returns its reason
 * without storing the data it was given.
 */
#include "Capture/Doubles/CollectingSampleSink.h"

namespace quorvel {

void CollectingSampleSink::refusePrepare(std::string reason) {
  const std::lock_guard lock(mutex_);
  prepareRefusal_ = std::move(reason);
}

void CollectingSampleSink::refuseWrite(std::int64_t call, std::string reason) {
  const std::lock_guard lock(mutex_);
  // Emplacing into an optional replaces what it held, so only the call chosen last is refused.
  writeRefusal_.emplace(call, std::move(reason));
}

Expected<void, std::string> CollectingSampleSink::prepare(std::int64_t channelCount, double sampleRate) {
  const std::lock_guard lock(mutex_);
  if (prepareRefusal_) return unexpected(*prepareRefusal_);
  record_.preparedChannels = channelCount;
  record_.preparedRate = sampleRate;
  return {};
}

Expected<void, std::string> CollectingSampleSink::write(const float* samples, std::int64_t frameCount,
                                                        std::int64_t channelCount) {
  const std::lock_guard lock(mutex_);
  if (record_.finishCalls > 0) ++record_.callsAfterFinish;
  // The index is taken before the refusal check, so a refused call uses up its number: after call
  // 1 is refused, the next write is call 2.
  const std::int64_t call = writeCalls_++;
  if (writeRefusal_ && writeRefusal_->first == call) return unexpected(writeRefusal_->second);
  record_.samples.insert(record_.samples.end(), samples, samples + frameCount * channelCount);
  record_.writes.push_back(frameCount);
  record_.writeChannels.push_back(channelCount);
  return {};
}

void CollectingSampleSink::addMarks(const std::vector<TimelineMark>& marks) {
  const std::lock_guard lock(mutex_);
  if (record_.finishCalls > 0) ++record_.callsAfterFinish;
  record_.marks.insert(record_.marks.end(), marks.begin(), marks.end());
  ++record_.markCalls;
}

void CollectingSampleSink::finish() {
  const std::lock_guard lock(mutex_);
  if (record_.finishCalls > 0) ++record_.callsAfterFinish;
  ++record_.finishCalls;
}

CollectingSampleSink::Record CollectingSampleSink::record() const {
  const std::lock_guard lock(mutex_);
  return record_;
}

}  // namespace quorvel
