#include "CaptureBar/Clock/SystemCountdownClock.h"

#include <algorithm>
#include <chrono>

#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/Sleep.h"

namespace quorvel {
namespace {

// Converting NaN or a value beyond the range of nanoseconds is undefined, so both are settled first.
std::chrono::nanoseconds waitingTime(double seconds) {
  constexpr double century = 100.0 * 365.25 * 24 * 3600;
  if (!(seconds > 0)) return std::chrono::nanoseconds(0);
  const std::chrono::duration<double> wanted(std::min(seconds, century));
  return std::chrono::duration_cast<std::chrono::nanoseconds>(wanted);
}

}  // namespace

Task<Expected<void, Cancelled>> SystemCountdownClock::sleep(double seconds) {
  co_return co_await quorvel::sleep<ContinuousClock>(waitingTime(seconds));
}

}  // namespace quorvel
