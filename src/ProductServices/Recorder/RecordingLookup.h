#pragma once
// How fresh a window listing must be for the recorder to find its target in it without asking the X
// server again: a target chosen on the capture bar is recorded moments later, from the bar's listing.
#include <chrono>
#include <functional>
#include <optional>

#include "QuorvelCore/Concurrency/Clocks.h"

namespace quorvel::RecordingLookup {

// A listing exactly this old is still fresh.
inline constexpr std::chrono::seconds freshFor{2};

bool isFresh(std::optional<ContinuousClock::time_point> listedAt, ContinuousClock::time_point now);

// What `in` finds in a fresh listing; else, or when it finds nothing there, what it finds after one new
// listing; nothing when listing again fails.
template <class T>
std::optional<T> find(std::optional<ContinuousClock::time_point> listedAt, ContinuousClock::time_point now,
                      const std::function<std::optional<T>()>& in, const std::function<bool()>& listAgain) {
  if (isFresh(listedAt, now)) {
    if (std::optional<T> found = in()) return found;
  }
  if (!listAgain()) return std::nullopt;
  return in();
}

}  // namespace quorvel::RecordingLookup
