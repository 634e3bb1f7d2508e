/*
 * Takes each hand-over in two locked steps with the gate between them, so a test can wait for
 * arrivals() to rise, look at the engine while the video is still absent from videos(), and then
 * release it.
 */
#include "Recording/Doubles/CollectingVideoLibrarySink.h"

#include <utility>

namespace quorvel {

Task<void> CollectingVideoLibrarySink::videoSaved(SavedVideo video) {
  state_.withLock([](State& state) { ++state.arrivals; });
  co_await held_.pass();
  state_.withLock([&video](State& state) { state.videos.push_back(std::move(video)); });
}

void CollectingVideoLibrarySink::hold() { held_.hold(); }

void CollectingVideoLibrarySink::release() { held_.releaseAll(); }

std::vector<SavedVideo> CollectingVideoLibrarySink::videos() const {
  return state_.withLock([](const State& state) { return state.videos; });
}

int CollectingVideoLibrarySink::arrivals() const {
  return state_.withLock([](const State& state) { return state.arrivals; });
}

}  // namespace quorvel
