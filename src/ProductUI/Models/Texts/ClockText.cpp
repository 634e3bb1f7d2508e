/*
 * Caps a count of seconds, drops the fraction, then splits the whole seconds into clock fields.
 */
#include "ProductUI/Models/Texts/ClockText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ProductUI/Models/Texts/WholeNumber.h"

namespace quorvel::ClockText {

std::string string(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return "0:00";
  // The cap comes before the conversion, so a huge double still fits: 3725.9 becomes 3725, shown
  // as "1:02:05".
  const auto total = WholeNumber::of(std::min(seconds, longestSeconds), WholeNumber::Rounding::down).value_or(0);
  const auto minutes = total % 3600 / 60;
  const auto secs = total % 60;
  if (total < 3600) return fmt::format("{}:{:02}", minutes, secs);
  return fmt::format("{}:{:02}:{:02}", total / 3600, minutes, secs);
}

}  // namespace quorvel::ClockText
