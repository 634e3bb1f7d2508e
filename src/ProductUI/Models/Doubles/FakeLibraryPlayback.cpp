/*
 * Mimics a player with a loaded file, a time and a playing flag, and sends each listener the
 * events a command leads to. Commands are logged before their checks, so ignored ones appear in
 * calls_ as well. advance() and reachEnd() move the time in place of a real clock and are not
 * logged.
 */
#include "ProductUI/Models/Doubles/FakeLibraryPlayback.h"

#include <algorithm>
#include <utility>

namespace quorvel {

std::shared_ptr<FakeLibraryPlayback> FakeLibraryPlayback::make(Executor& mainExecutor, double duration, bool plays) {
  return std::shared_ptr<FakeLibraryPlayback>(new FakeLibraryPlayback(mainExecutor, duration, plays));
}

void FakeLibraryPlayback::load(const std::filesystem::path& file) {
  calls_.push_back(Call::load(file));
  loaded_ = file;
  // Loading during playback stops it without a playing(false) event; listeners get only ready or
  // failed.
  isPlaying_ = false;
  time_ = 0;
  send(plays ? LibraryPlaybackEvent::ready(duration) : LibraryPlaybackEvent::failed());
}

void FakeLibraryPlayback::play() {
  calls_.push_back(Call::of(Call::Kind::play));
  if (!isPlayable() || isPlaying_) return;
  isPlaying_ = true;
  send(LibraryPlaybackEvent::playing(true));
}

void FakeLibraryPlayback::pause() {
  calls_.push_back(Call::of(Call::Kind::pause));
  if (!isPlaying_) return;
  isPlaying_ = false;
  send(LibraryPlaybackEvent::playing(false));
}

void FakeLibraryPlayback::seek(double seconds) {
  calls_.push_back(Call::seek(seconds));
  if (!isPlayable()) return;
  // With a duration of 10, 12 becomes 10 and -3 becomes 0. The inner max keeps the upper bound
  // from falling below the lower one, which std::clamp does not allow.
  time_ = std::clamp(seconds, 0.0, std::max(duration, 0.0));
  send(LibraryPlaybackEvent::time(time_));
}

void FakeLibraryPlayback::unload() {
  calls_.push_back(Call::of(Call::Kind::unload));
  loaded_.reset();
  isPlaying_ = false;
}

AsyncStream<LibraryPlaybackEvent> FakeLibraryPlayback::events() {
  auto [stream, feed] = AsyncStream<LibraryPlaybackEvent>::make();
  const std::uint64_t listener = nextListener_++;
  // Removal is queued on the main executor, because listeners_ has no lock and must not change
  // while send() walks through it.
  feed.setOnTermination([main = &main_, playback = weak_from_this(), listener](StreamTermination) {
    main->enqueue([playback, listener] {
      if (const std::shared_ptr<FakeLibraryPlayback> alive = playback.lock()) alive->listeners_.erase(listener);
    });
  });
  // A listener that joins after load() still learns the result, but not the current time or
  // whether it is playing.
  if (loaded_) feed.yield(plays ? LibraryPlaybackEvent::ready(duration) : LibraryPlaybackEvent::failed());
  listeners_.emplace(listener, std::move(feed));
  return std::move(stream);
}

void FakeLibraryPlayback::finish() {
  // The map is emptied before the feeds end, so the removals queued by their handlers find nothing
  // to erase.
  for (const auto& [listener, feed] : std::exchange(listeners_, {})) feed.finish();
}

void FakeLibraryPlayback::advance(double seconds) {
  if (!isPlaying_) return;
  // Taken as given, without the clamp that seek() applies.
  time_ = seconds;
  send(LibraryPlaybackEvent::time(seconds));
}

void FakeLibraryPlayback::reachEnd() {
  if (!isPlaying_) return;
  time_ = duration;
  // The final time goes out before the stop, so listeners already have the end position when
  // playing(false) arrives.
  send(LibraryPlaybackEvent::time(duration));
  isPlaying_ = false;
  send(LibraryPlaybackEvent::playing(false));
}

// Gives the seconds as asked, before clamping, including seeks that had no effect.
std::vector<double> FakeLibraryPlayback::seeks() const {
  std::vector<double> asked;
  for (const Call& call : calls_) {
    if (call.kind == Call::Kind::seek) asked.push_back(call.seconds);
  }
  return asked;
}

void FakeLibraryPlayback::send(const LibraryPlaybackEvent& event) const {
  for (const auto& [listener, feed] : listeners_) feed.yield(event);
}

}  // namespace quorvel
