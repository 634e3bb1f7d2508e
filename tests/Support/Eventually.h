#pragma once
// Waits for a state that another thread, a process or a server brings about, however long a loaded
// machine takes: the state is asked for again after short pauses, which grow so that a long wait costs
// little. Only a hang reaches the patience.
#include <algorithm>
#include <chrono>
#include <thread>

#include "Support/Patience.h"

namespace quorvel::testing {

// True as soon as `holds()` does; false only when the patience ran out, which the caller reports as a
// hang. A check may drive what it waits for (run an executor, process events) before it answers.
template <class Check>
bool eventually(Check holds) {
  constexpr std::chrono::milliseconds longestPause{50};
  const auto giveUp = std::chrono::steady_clock::now() + patience;
  std::chrono::milliseconds pause{1};
  while (!holds()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, longestPause);
  }
  return true;
}

}  // namespace quorvel::testing
