#pragma once
// The times and percentages of the export window: clock texts with hundredths, whole percents.
#include <cstdint>
#include <string>

namespace quorvel::ExportClock {

// "0:00.00" for anything that is not a finite number above zero; else the clock text of the whole
// seconds and two digits of hundredths, rounded half away from zero, up to 99:59:59.00.
std::string string(double seconds);

// 0 for NaN, infinities and fractions of zero or less; else the floor of min(fraction, 1) × 100.
std::int64_t percent(double fraction);

}  // namespace quorvel::ExportClock
