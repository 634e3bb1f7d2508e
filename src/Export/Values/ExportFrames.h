#pragma once
// The times at which a recording shows a new picture, strictly ascending and never empty, and the time
// at which the last picture ends. Boundaries are numbered 0 to count: boundary i is the time of frame i,
// and boundary count is the end. A range of frames is a pair of boundary indices, the end exclusive.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Export/Values/ExportTime.h"
#include "Export/Values/ExportTrim.h"

namespace quorvel {

// Frames `first` up to, not including, `end`.
struct ExportFrameRange {
  std::int64_t first = 0;
  std::int64_t end = 0;

  bool operator==(const ExportFrameRange&) const = default;
};

class ExportFrames {
 public:
  // The limit with which a source builds its cut points.
  static constexpr std::int64_t cutLimit = 2'000'000;

  // Sorted, equal times dropped (the first given of them stays, with its own timescale); none when no
  // time is given. An end that is not after the last time becomes one tick after it.
  static std::optional<ExportFrames> make(std::vector<ExportTime> times, ExportTime end);
  // `count` frames (at least 1) at `framesPerSecond` (at least 1), from 0.
  static ExportFrames regular(std::int64_t count, std::int32_t framesPerSecond);

  const std::vector<ExportTime>& times() const { return times_; }
  const ExportTime& end() const { return end_; }
  std::int64_t count() const { return static_cast<std::int64_t>(times_.size()); }
  const ExportTime& start() const { return times_.front(); }
  double duration() const { return end_.seconds() - start().seconds(); }
  // The shortest gap between two frames, held within 1/120 s and 0.1 s; 1/30 s without one.
  double stepSeconds() const;

  // A negative index counts as 0; an index of count or more gives the end.
  const ExportTime& boundary(std::int64_t index) const;
  // The last frame that begins at or before `time`; 0 before the first.
  std::int64_t indexShowingAt(const ExportTime& time) const;
  // The first boundary at or after `time` among the frames; count when every frame begins before it.
  std::int64_t boundaryIndexAtOrAfter(const ExportTime& time) const;
  // The boundary nearest to `seconds` on the frames' own clock, the earlier one on a tie; 0 for NaN
  // and infinities.
  std::int64_t boundaryIndexNearestTo(double seconds) const;
  // The frames a trim keeps, at least one: the frame showing at its start and every later frame that
  // begins before its end. All of them without a trim.
  ExportFrameRange kept(const std::optional<ExportTrim>& trim) const;
  // These frames with evenly spaced cut points added inside long gaps, at most max(limit, count) times
  // in all: the spacing starts at `stepSeconds` and doubles until the points fit.
  ExportFrames cuts(std::int64_t limit) const;

  bool operator==(const ExportFrames&) const = default;

 private:
  ExportFrames(std::vector<ExportTime> times, ExportTime end) : times_(std::move(times)), end_(end) {}

  std::vector<ExportTime> times_;
  ExportTime end_;
};

}  // namespace quorvel
