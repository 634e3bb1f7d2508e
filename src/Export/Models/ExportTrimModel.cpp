/*
 * Keeps the kept stretch and the playhead in step. Steps and marks end in moveStart() or
 * moveEnd(), which hold the index in range, set focus and playhead, and only then store the
 * boundary and report it. Observers hear of each stored change, while reportChange() holds
 * onChange back during a drag until setAdjusting(false).
 */
#include "Export/Models/ExportTrimModel.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace quorvel {
namespace {

std::int64_t trimIndexSum(std::int64_t index, std::int64_t by) {
  std::int64_t sum = 0;
  // A sum overflows only when both numbers have the same sign, so the sign of `by` tells which
  // limit to return; the callers then clamp it to a real boundary.
  if (!__builtin_add_overflow(index, by, &sum)) return sum;
  return by > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

ExportTrimModel::ExportTrimModel(ExportFrames frames) : frames_(std::move(frames)), endIndex_(frames_.count()) {}

void ExportTrimModel::setFocus(ExportTrimEdge focus) {
  if (focus_ == focus) return;
  focus_ = focus;
  observers_.notify();
}

void ExportTrimModel::setPlayheadIndex(std::int64_t index) {
  const std::int64_t held = std::clamp<std::int64_t>(index, 0, frames_.count() - 1);
  if (playheadIndex_ == held) return;
  playheadIndex_ = held;
  observers_.notify();
}

void ExportTrimModel::setAdjusting(bool adjusting) {
  const bool ended = isAdjusting_ && !adjusting;
  if (isAdjusting_ != adjusting) {
    isAdjusting_ = adjusting;
    observers_.notify();
  }
  // The flag is cleared before the call, so a drag begun inside onChange starts with a clean one.
  if (ended && std::exchange(changedWhileAdjusting_, false) && onChange) onChange();
}

std::optional<ExportTrim> ExportTrimModel::trim() const {
  if (isWhole()) return std::nullopt;
  return ExportTrim{start(), end()};
}

void ExportTrimModel::moveStart(std::int64_t index) {
  // With the end at 5, index 9 becomes 4, so one interval stays kept.
  const std::int64_t moved = std::min(std::max<std::int64_t>(index, 0), endIndex_ - 1);
  setFocus(ExportTrimEdge::start);
  setPlayheadIndex(moved);
  if (moved == startIndex_) return;
  setStartIndex(moved);
  reportChange();
}

void ExportTrimModel::moveEnd(std::int64_t index) {
  const std::int64_t moved = std::min(std::max(index, startIndex_ + 1), frames_.count());
  setFocus(ExportTrimEdge::end);
  setPlayheadIndex(moved - 1);
  if (moved == endIndex_) return;
  setEndIndex(moved);
  reportChange();
}

void ExportTrimModel::stepStart(std::int64_t by) { moveStart(trimIndexSum(startIndex_, by)); }
void ExportTrimModel::stepEnd(std::int64_t by) { moveEnd(trimIndexSum(endIndex_, by)); }
// The end boundary is exclusive: with the playhead at 7 the end becomes 8, and moveEnd() puts the
// playhead back on 7.
void ExportTrimModel::markEnd() { moveEnd(trimIndexSum(playheadIndex_, 1)); }

void ExportTrimModel::reset() {
  // Read before the indices change, since afterwards the stretch is whole in any case.
  const bool wasWhole = isWhole();
  setStartIndex(0);
  setEndIndex(frames_.count());
  setPlayheadIndex(0);
  if (!wasWhole) reportChange();
}

bool ExportTrimModel::handle(const ExportTrimKey& key) {
  const auto stepFocused = [this](std::int64_t by) {
    if (focus_ == ExportTrimEdge::end) {
      stepEnd(by);
    } else {
      stepStart(by);
    }
  };
  const std::int64_t step = key.large ? largeStep : 1;
  switch (key.kind) {
    case ExportTrimKey::Kind::earlier:
      stepFocused(-step);
      break;
    case ExportTrimKey::Kind::later:
      stepFocused(step);
      break;
    case ExportTrimKey::Kind::markStart:
      markStart();
      break;
    case ExportTrimKey::Kind::markEnd:
      markEnd();
      break;
  }
  return true;
}

std::int64_t ExportTrimModel::nearestBoundary(double seconds) const {
  return frames_.boundaryIndexNearestTo(seconds + frames_.start().seconds());
}

void ExportTrimModel::reportChange() {
  if (isAdjusting_) {
    changedWhileAdjusting_ = true;
  } else if (onChange) {
    onChange();
  }
}

void ExportTrimModel::setStartIndex(std::int64_t index) {
  if (startIndex_ == index) return;
  startIndex_ = index;
  observers_.notify();
}

void ExportTrimModel::setEndIndex(std::int64_t index) {
  if (endIndex_ == index) return;
  endIndex_ = index;
  observers_.notify();
}

}  // namespace quorvel
