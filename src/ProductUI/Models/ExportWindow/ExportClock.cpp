/*
 * Formats seconds and fractions for display, sorting out non-finite and non-positive input first
 * and capping the rest before scaling, so that the conversion to a whole number stays in range.
 */
#include "ProductUI/Models/ExportWindow/ExportClock.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "ProductUI/Models/Texts/ClockText.h"
#include "ProductUI/Models/Texts/WholeNumber.h"

namespace quorvel::ExportClock {

std::string string(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return "0:00.00";
  // Rounding comes before the split into seconds and hundredths, so a carry reaches the seconds:
  // 59.996 becomes 6000 hundredths, which is 60 seconds and 00, not 59 and 100.
  const auto hundredths =
      WholeNumber::of(std::min(seconds, ClockText::longestSeconds) * 100, WholeNumber::Rounding::halfAwayFromZero)
          .value_or(0);
  return fmt::format("{}.{:02}", ClockText::string(static_cast<double>(hundredths / 100)), hundredths % 100);
}

std::int64_t percent(double fraction) {
  if (!std::isfinite(fraction) || fraction <= 0) return 0;
  // Rounding down keeps 100 for a finished export: 0.999 gives 99.
  return WholeNumber::of(std::min(fraction, 1.0) * 100, WholeNumber::Rounding::down).value_or(0);
}

}  // namespace quorvel::ExportClock
