#pragma once
// Waits of the tests that run Qt's event loop: what they wait for arrives through it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <chrono>

#include "Support/Patience.h"

namespace quorvel::testing {

// Runs the event loop until `done` holds; false, failing the test, when the patience ran out, which
// only a hang reaches. A wait whose state may never come, where the product fails, takes a patience of
// its own below CTest's timeout, so that it fails with its message instead of being killed.
template <class Done>
bool processEventsUntil(Done done, std::chrono::milliseconds within = patience) {
  const QDeadlineTimer giveUp(within.count());
  while (!done()) {
    if (giveUp.hasExpired()) {
      ADD_FAILURE() << "what the event loop was to bring never came: it hung";
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace quorvel::testing
