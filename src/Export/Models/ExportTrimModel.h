#pragma once
// Which stretch of an opened recording an export keeps, as two boundary indices into the recording's
// cut points, with the cut point on show (the playhead) and the edge the arrow keys move. At least one
// interval between cut points is always kept: 0 <= startIndex < endIndex <= N. The playhead stays
// within 0...N-1 but may stand outside the kept stretch.
//
// On the main executor only. Observers hear of every change of the indices, the focus, the playhead
// and the drag state; `onChange` hears of changes of the kept stretch, once per drag while one runs.
#include <cstdint>
#include <functional>
#include <optional>

#include "Export/Values/ExportTrimEdge.h"
#include "Export/Models/ExportTrimKey.h"
#include "Export/Values/ExportFrames.h"
#include "Export/Values/ExportTrim.h"
#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class ExportTrimModel {
 public:
  // Cut points moved by a large key step.
  static constexpr std::int64_t largeStep = 10;

  // Keeps the whole recording.
  explicit ExportTrimModel(ExportFrames frames);
  ExportTrimModel(const ExportTrimModel&) = delete;
  ExportTrimModel& operator=(const ExportTrimModel&) = delete;

  const ExportFrames& frames() const { return frames_; }
  std::int64_t startIndex() const { return startIndex_; }
  std::int64_t endIndex() const { return endIndex_; }
  ExportTrimEdge focus() const { return focus_; }
  void setFocus(ExportTrimEdge focus);
  std::int64_t playheadIndex() const { return playheadIndex_; }
  // Held within 0...N-1.
  void setPlayheadIndex(std::int64_t index);
  bool isAdjusting() const { return isAdjusting_; }
  // Ending a drag in which the kept stretch changed tells `onChange` once.
  void setAdjusting(bool adjusting);

  std::function<void()> onChange;
  Observers::Token observe(Observers::Callback callback) { return observers_.add(std::move(callback)); }

  ExportTime start() const { return frames_.boundary(startIndex_); }
  ExportTime end() const { return frames_.boundary(endIndex_); }
  // Seconds from the first cut point.
  double startSeconds() const { return start().seconds() - frames_.start().seconds(); }
  double endSeconds() const { return end().seconds() - frames_.start().seconds(); }
  double duration() const { return end().seconds() - start().seconds(); }
  std::int64_t frameCount() const { return endIndex_ - startIndex_; }
  bool isWhole() const { return startIndex_ == 0 && endIndex_ == frames_.count(); }
  // None when the whole recording is kept.
  std::optional<ExportTrim> trim() const;

  // Moves the start boundary to `index` (held below the end), focuses the start and shows it.
  void moveStart(std::int64_t index);
  // Moves the end boundary to `index` (held above the start), focuses the end and shows the last kept
  // cut point.
  void moveEnd(std::int64_t index);
  // To the boundary nearest the given seconds from the first cut point.
  void setStart(double seconds) { moveStart(nearestBoundary(seconds)); }
  void setEnd(double seconds) { moveEnd(nearestBoundary(seconds)); }
  void stepStart(std::int64_t by);
  void stepEnd(std::int64_t by);
  // The shown cut point becomes the first / the last kept one.
  void markStart() { moveStart(playheadIndex_); }
  void markEnd();
  // Keeps everything again and shows the first cut point; the focus stays.
  void reset();
  // Arrow steps move the focused edge; the marks their own. Always true.
  bool handle(const ExportTrimKey& key);

  // The boundary nearest the given seconds from the first cut point.
  std::int64_t nearestBoundary(double seconds) const;

 private:
  void reportChange();
  void setStartIndex(std::int64_t index);
  void setEndIndex(std::int64_t index);

  const ExportFrames frames_;
  std::int64_t startIndex_ = 0;
  std::int64_t endIndex_;
  ExportTrimEdge focus_ = ExportTrimEdge::start;
  std::int64_t playheadIndex_ = 0;
  bool isAdjusting_ = false;
  bool changedWhileAdjusting_ = false;
  Observers observers_;
};

}  // namespace quorvel
