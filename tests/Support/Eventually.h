#pragma once
// Waits for a state that another thread, a process or a server brings about, however long a loaded
// machine takes. Only a hang reaches the patience.
#include <algorithm>
#include <chrono>
#include <thread>

#include "Support/Patience.h"

namespace quorvel::testing {

// Asks `holds()` until it answers true, pausing between askings as `next` says; false at the patience.
template <class Check, class NextPause>
bool askWithPauses(Check& holds, std::chrono::milliseconds pause, NextPause next) {
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(pause);
    pause = next(pause);
  }
  return true;
}

// True as soon as `holds()` does; false only when the patience ran out, which the caller reports as a
// hang. A check may drive what it waits for (run an executor, process events) before it answers. The
// pauses between askings grow, so that a long wait costs little.
template <class Check>
bool eventually(Check holds) {
  return askWithPauses(holds, std::chrono::milliseconds{1}, [](std::chrono::milliseconds pause) {
    constexpr std::chrono::milliseconds longestPause{50};
    return std::min(pause * 2, longestPause);
  });
}

// The same wait at a steady pace, for a check that plays a fixture at a device's pace or must catch a
// passing state soon after it comes.
template <class Check>
bool eventuallyEvery(std::chrono::milliseconds pace, Check holds) {
  return askWithPauses(holds, pace, [](auto pause) { return pause; });
}

}  // namespace quorvel::testing
