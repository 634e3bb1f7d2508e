#include "ProductServices/Keys/PressStamp.h"

#include <chrono>

#include "QuorvelCore/Concurrency/Clocks.h"

namespace quorvel::PressStamp {
namespace {

constexpr std::int64_t longestLagMilliseconds = 5000;

}  // namespace

double pressSeconds(double nowSeconds, std::uint32_t nowMilliseconds, std::uint32_t eventTime) {
  // The difference read as signed across the wrap: a stamp ahead of now is a negative lag.
  const auto lag = static_cast<std::int32_t>(nowMilliseconds - eventTime);
  if (lag < 0 || lag >= longestLagMilliseconds) return nowSeconds;
  return nowSeconds - lag / 1000.0;
}

double pressSeconds(std::uint32_t eventTime) {
  const auto now = HostClock::now().time_since_epoch();
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  return pressSeconds(std::chrono::duration<double>(now).count(), static_cast<std::uint32_t>(milliseconds), eventTime);
}

}  // namespace quorvel::PressStamp
