/*
 * Converts between seconds and points along the bar; position and time are inverses within the
 * track. With a width of 228 the track is 200, so 5 of 10 seconds lies at 114.
 */
#include "ProductUI/Models/ExportWindow/ExportTrimGeometry.h"

#include <algorithm>
#include <cmath>

namespace quorvel::ExportTrimGeometry {
namespace {

// NaN needs its own test, because clamp would pass it through.
double unitFraction(double value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0); }

bool isUsableDuration(double duration) { return std::isfinite(duration) && duration > 0; }

}  // namespace

double trackWidth(double barWidth) {
  const double track = barWidth - 2 * inset;
  return track > 1 && std::isfinite(track) ? track : 1;
}

double position(double seconds, double duration, double barWidth) {
  if (!isUsableDuration(duration)) return inset;
  return inset + unitFraction(seconds / duration) * trackWidth(barWidth);
}

double time(double x, double duration, double barWidth) {
  if (!isUsableDuration(duration)) return 0;
  return duration * unitFraction((x - inset) / trackWidth(barWidth));
}

}  // namespace quorvel::ExportTrimGeometry
