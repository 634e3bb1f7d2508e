#include "Understanding/Text/SeriesTextSampling.h"

#include <algorithm>
#include <cmath>

namespace quorvel::SeriesTextSampling {
namespace {

// The first slot boundary partStart + n × slot (n ≥ 1) at or after `time`. Computed from the slot's
// index rather than by walking the boundaries one by one, which never ends when the slot is too
// small to move a large boundary on.
double boundaryAtOrAfter(double time, double partStart, double slot) {
  double index = std::max(1.0, std::ceil((time - partStart) / slot));
  // The division rounds; one step either way puts the index right.
  if (partStart + index * slot < time) index += 1;
  if (index > 1 && partStart + (index - 1) * slot >= time) index -= 1;
  return partStart + index * slot;
}

}  // namespace

std::vector<std::size_t> picks(const std::vector<double>& times, double partStart, double partEnd, double slotSeconds,
                               std::int64_t readWholeUpTo) {
  std::size_t first = 0;
  while (first < times.size() && !(times[first] >= partStart && times[first] < partEnd)) ++first;
  if (first == times.size()) return {};
  std::size_t last = first;
  while (last + 1 < times.size() && times[last + 1] < partEnd) ++last;

  std::vector<std::size_t> chosen;
  const auto count = static_cast<std::int64_t>(last - first + 1);
  if (count <= readWholeUpTo || !(slotSeconds > 0)) {
    for (std::size_t index = first; index <= last; ++index) chosen.push_back(index);
    return chosen;
  }
  // A picture is the latest at or before a slot's end when that end comes before the next picture.
  for (std::size_t index = first; index < last; ++index) {
    if (boundaryAtOrAfter(times[index], partStart, slotSeconds) < times[index + 1]) chosen.push_back(index);
  }
  chosen.push_back(last);
  return chosen;
}

}  // namespace quorvel::SeriesTextSampling
