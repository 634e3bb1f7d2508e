#include "Export/Values/ExportFrames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {
namespace {

__extension__ using ExportFramesWide = __int128;

constexpr double shortestCutStep = 1.0 / 120.0;
constexpr double longestCutStep = 0.1;
constexpr double defaultCutStep = 1.0 / 30.0;
// Timescales below this are raised to a multiple of themselves, so that added points fall between ticks.
constexpr std::int32_t finestCutTimescale = 600;
constexpr std::int64_t mostCutPointsPerGap = std::numeric_limits<std::int32_t>::max();

constexpr ExportFramesWide cutWideMax = std::numeric_limits<std::int64_t>::max();
constexpr ExportFramesWide cutWideMin = std::numeric_limits<std::int64_t>::min();

// `value` rounded half away from zero, held within 1 and the largest 64-bit value.
std::int64_t cutTicksAtLeastOne(double value) {
  const double rounded = std::round(value);
  if (!(rounded < 9.2e18)) return std::numeric_limits<std::int64_t>::max();
  return std::max<std::int64_t>(static_cast<std::int64_t>(std::max(rounded, 1.0)), 1);
}

// The cut points of one frame: its time on a timescale of at least 600 ticks per second, the spacing
// in those ticks and how many points go after the frame.
struct CutGapPoints {
  std::int64_t firstTick = 0;
  std::int32_t timescale = 1;
  std::int64_t step = 1;
  std::int64_t extra = 0;
};

CutGapPoints cutGapPoints(const ExportTime& time, const ExportTime& next, double spacing) {
  CutGapPoints points;
  std::int64_t factor = 1;
  if (time.timescale < finestCutTimescale) factor = (time.timescale + finestCutTimescale - 1) / time.timescale;
  points.timescale = static_cast<std::int32_t>(factor * time.timescale);
  const ExportFramesWide first = static_cast<ExportFramesWide>(time.value) * factor;
  const ExportFramesWide nextTicks = static_cast<ExportFramesWide>(next.value) * points.timescale / next.timescale;
  // Points past the 64-bit range could not be written as times: such a gap gets none.
  if (first > cutWideMax || first < cutWideMin || nextTicks > cutWideMax || nextTicks < cutWideMin) return points;
  points.firstTick = static_cast<std::int64_t>(first);
  points.step = cutTicksAtLeastOne(spacing * points.timescale);
  const ExportFramesWide gap = std::max<ExportFramesWide>(nextTicks - first, 0);
  const ExportFramesWide steps = (gap + (points.step - 1) / 2) / points.step;
  points.extra = static_cast<std::int64_t>(std::clamp<ExportFramesWide>(steps - 1, 0, mostCutPointsPerGap));
  return points;
}

}  // namespace

std::optional<ExportFrames> ExportFrames::make(std::vector<ExportTime> times, ExportTime end) {
  // Recordings give their times in order: the check spares the sort in the usual case.
  if (!std::is_sorted(times.begin(), times.end())) std::stable_sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  if (times.empty()) return std::nullopt;
  const ExportTime& last = times.back();
  if (!(last < end)) {
    // One tick after the last frame; the largest tick count has no later tick, so it is its own end.
    end = ExportTime(last.value == std::numeric_limits<std::int64_t>::max() ? last.value : last.value + 1,
                     last.timescale);
  }
  return ExportFrames(std::move(times), end);
}

ExportFrames ExportFrames::regular(std::int64_t count, std::int32_t framesPerSecond) {
  const std::int64_t frames = std::max<std::int64_t>(count, 1);
  const std::int32_t rate = std::max<std::int32_t>(framesPerSecond, 1);
  std::vector<ExportTime> times;
  times.reserve(static_cast<std::size_t>(frames));
  for (std::int64_t k = 0; k < frames; ++k) times.emplace_back(k, rate);
  return ExportFrames(std::move(times), ExportTime(frames, rate));
}

double ExportFrames::stepSeconds() const {
  double gap = std::numeric_limits<double>::infinity();
  for (std::size_t i = 1; i < times_.size(); ++i) gap = std::min(gap, times_[i].seconds() - times_[i - 1].seconds());
  if (times_.size() < 2 || !std::isfinite(gap) || gap <= 0) return defaultCutStep;
  return std::clamp(gap, shortestCutStep, longestCutStep);
}

const ExportTime& ExportFrames::boundary(std::int64_t index) const {
  if (index >= count()) return end_;
  return times_[static_cast<std::size_t>(std::max<std::int64_t>(index, 0))];
}

std::int64_t ExportFrames::indexShowingAt(const ExportTime& time) const {
  const auto after = std::upper_bound(times_.begin(), times_.end(), time);
  return std::max<std::int64_t>(after - times_.begin() - 1, 0);
}

std::int64_t ExportFrames::boundaryIndexAtOrAfter(const ExportTime& time) const {
  return std::lower_bound(times_.begin(), times_.end(), time) - times_.begin();
}

std::int64_t ExportFrames::boundaryIndexNearestTo(double seconds) const {
  if (!std::isfinite(seconds)) return 0;
  const std::int64_t later = boundaryIndexAtOrAfter(ExportTime::fromSeconds(seconds, 1'000'000));
  if (later == 0) return 0;
  const double before = seconds - boundary(later - 1).seconds();
  const double after = boundary(later).seconds() - seconds;
  return before <= after ? later - 1 : later;
}

ExportFrameRange ExportFrames::kept(const std::optional<ExportTrim>& trim) const {
  if (!trim) return {0, count()};
  const std::int64_t first = std::min(indexShowingAt(trim->start), count() - 1);
  return {first, std::max(boundaryIndexAtOrAfter(trim->end), first + 1)};
}

ExportFrames ExportFrames::cuts(std::int64_t limit) const {
  const std::int64_t room = std::max(limit, count()) - count();
  if (room <= 0) return *this;

  std::vector<CutGapPoints> points(times_.size());
  double spacing = stepSeconds();
  std::int64_t total = 0;
  for (;;) {
    total = 0;
    for (std::size_t i = 0; i < times_.size() && total <= room; ++i) {
      points[i] = cutGapPoints(times_[i], i + 1 < times_.size() ? times_[i + 1] : end_, spacing);
      total += points[i].extra;
    }
    if (total <= room) break;
    spacing *= 2;
    // Gaps wider than the 64-bit range could take a point at any spacing: such times get none.
    if (!std::isfinite(spacing)) return *this;
  }
  if (total == 0) return *this;

  std::vector<ExportTime> cut;
  cut.reserve(times_.size() + static_cast<std::size_t>(total));
  for (std::size_t i = 0; i < times_.size(); ++i) {
    cut.push_back(times_[i]);
    const CutGapPoints& gap = points[i];
    // Every point lies before the next boundary, so each sum stays in range.
    std::int64_t tick = gap.firstTick;
    for (std::int64_t j = 0; j < gap.extra; ++j) cut.emplace_back(tick += gap.step, gap.timescale);
  }
  return ExportFrames(std::move(cut), end_);
}

}  // namespace quorvel
