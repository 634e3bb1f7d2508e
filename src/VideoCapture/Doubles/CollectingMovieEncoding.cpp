/*
 * Notes calls in one record and answers from what a test has set, all under one mutex. Readiness
 * is only reported: an append to a track marked not ready is still accepted. Nor is order checked,
 * so appends before the session starts or after it ends, finishes or is cancelled are recorded
 * too.
 */
#include "VideoCapture/Doubles/CollectingMovieEncoding.h"

#include <algorithm>

namespace quorvel {

void CollectingMovieEncoding::setReady(MovieTrack track, bool ready) {
  std::lock_guard lock(mutex_);
  if (ready) {
    notReady_.erase(track);
  } else {
    notReady_.insert(track);
  }
}

void CollectingMovieEncoding::failWith(std::string failure) {
  std::lock_guard lock(mutex_);
  failure_ = std::move(failure);
}

// Returns a copy, which later calls do not change.
CollectingMovieEncoding::Record CollectingMovieEncoding::record() const {
  std::lock_guard lock(mutex_);
  return record_;
}

void CollectingMovieEncoding::startSession(std::int64_t at) {
  std::lock_guard lock(mutex_);
  record_.sessionStart = at;
}

bool CollectingMovieEncoding::isReady(MovieTrack track) const {
  std::lock_guard lock(mutex_);
  return !notReady_.contains(track);
}

bool CollectingMovieEncoding::appendPicture(FrameReference picture, std::int64_t at) {
  std::lock_guard lock(mutex_);
  // A refused picture leaves no trace in the record.
  if (failure_ || !picture) return false;
  record_.pictures.push_back(at);
  return true;
}

bool CollectingMovieEncoding::appendSound(MovieTrack track, std::shared_ptr<const SoundSampleBuffer> sound,
                                          std::int64_t at) {
  std::lock_guard lock(mutex_);
  if (failure_ || !sound) return false;
  // Looks at raw bytes, as zero is all zero bits in both float and integer samples. A block
  // without bytes counts as silent.
  const bool silent =
      std::all_of(sound->bytes.begin(), sound->bytes.end(), [](std::byte b) { return b == std::byte{0}; });
  record_.sound[track].push_back({at, sound->frameCount, silent});
  return true;
}

void CollectingMovieEncoding::endSession(std::int64_t at) {
  std::lock_guard lock(mutex_);
  record_.sessionEnd = at;
}

Task<std::optional<std::string>> CollectingMovieEncoding::finish() {
  std::optional<std::string> failure;
  {
    std::lock_guard lock(mutex_);
    record_.finished = true;
    // Copied out so that the lock is released before the coroutine returns.
    failure = failure_;
  }
  co_return failure;
}

void CollectingMovieEncoding::cancel() {
  std::lock_guard lock(mutex_);
  record_.cancelled = true;
}

std::optional<std::string> CollectingMovieEncoding::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace quorvel
