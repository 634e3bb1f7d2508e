/*
 * Relays saved videos to the library's sink and fans recording events out to listener streams. One
 * mutex guards the flag, the sink, the announced identities and the listeners, and events are
 * broadcast while it is held, so that state and event order agree. A saved video reaches the sink
 * first and the listeners after it.
 */
#include "Recording/RecordingFeed.h"

#include <utility>

#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

std::shared_ptr<RecordingFeed> RecordingFeed::make(std::shared_ptr<VideoLibrarySink> library) {
  return std::shared_ptr<RecordingFeed>(new RecordingFeed(std::move(library)));
}

RecordingFeed::RecordingFeed(std::shared_ptr<VideoLibrarySink> library) : library_(std::move(library)) {}

void RecordingFeed::connect(std::shared_ptr<VideoLibrarySink> library) {
  std::shared_ptr<VideoLibrarySink> previous;
  {
    std::lock_guard lock(mutex_);
    // The replaced sink moves into `previous`, which outlives the lock, so a destructor it may run
    // does not meet the held mutex.
    previous = std::exchange(library_, std::move(library));
  }
}

bool RecordingFeed::isRecording() const {
  std::lock_guard lock(mutex_);
  return isRecording_;
}

AsyncStream<RecordingEvent> RecordingFeed::events() {
  auto [stream, continuation] = AsyncStream<RecordingEvent>::make(StreamBuffering::unbounded());
  const Uuid listener = Uuid::random();
  {
    std::lock_guard lock(mutex_);
    listeners_.emplace(listener, continuation);
    // Registration and first event share one lock, so a change of the flag shows up either in this
    // event or in a later one.
    continuation.yield(RecordingEvent::recordingChanged(isRecording_));
  }
  continuation.setOnTermination([feed = weak_from_this(), listener](StreamTermination) {
    const std::shared_ptr<RecordingFeed> alive = feed.lock();
    if (!alive) return;
    // Released after the lock: the listener's sending end goes with it.
    decltype(alive->listeners_)::node_type leaving;
    std::lock_guard lock(alive->mutex_);
    leaving = alive->listeners_.extract(listener);
  });
  return std::move(stream);
}

Task<void> RecordingFeed::videoSaved(SavedVideo video) {
  std::shared_ptr<VideoLibrarySink> library;
  {
    std::lock_guard lock(mutex_);
    // Copied out so that the mutex is not held across the co_await and the sink stays alive even
    // when connect replaces it meanwhile.
    library = library_;
  }
  if (library) {
    Task<void> handing = library->videoSaved(video);
    co_await std::move(handing);
  }
  std::optional<RecordedMovie> movie = RecordedMovie::from(video);
  if (!movie) {
    QuorvelCore::logger("Recording")->error("a saved recording has no identity: no event for it");
    co_return;
  }
  std::lock_guard lock(mutex_);
  if (movie->wasRecovered) {
    broadcast(RecordingEvent::recovered(std::move(*movie)));
    co_return;
  }
  // insert reports true only for a new identity: after announceStarted(A), saving A sends just
  // saved, while an unannounced B sends started and then saved.
  if (announced_.insert(movie->id).second) broadcast(RecordingEvent::started(movie->id));
  broadcast(RecordingEvent::saved(std::move(*movie)));
}

void RecordingFeed::setRecording(bool isRecording) {
  std::lock_guard lock(mutex_);
  if (isRecording_ == isRecording) return;
  isRecording_ = isRecording;
  broadcast(RecordingEvent::recordingChanged(isRecording));
}

void RecordingFeed::announceStarted(const Uuid& id) {
  std::lock_guard lock(mutex_);
  if (announced_.insert(id).second) broadcast(RecordingEvent::started(id));
}

void RecordingFeed::announceDiscarded(const Uuid& id) {
  std::lock_guard lock(mutex_);
  // The identity stays in the set, so announcing it as started again remains silent.
  if (announced_.contains(id)) broadcast(RecordingEvent::discarded(id));
}

std::size_t RecordingFeed::listenerCount() const {
  std::lock_guard lock(mutex_);
  return listeners_.size();
}

void RecordingFeed::broadcast(const RecordingEvent& event) {
  for (const auto& [listener, continuation] : listeners_) continuation.yield(event);
}

}  // namespace quorvel
