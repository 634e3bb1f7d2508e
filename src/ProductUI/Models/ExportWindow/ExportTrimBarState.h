#pragma once
// What the trim bar draws, taken from the export window model in one go: the times, whether trimming
// may change now, and the handles' names and clock texts, worded when the snapshot is made. The bar
// does nothing for a snapshot equal to the one it holds.
#include <optional>
#include <string>

namespace quorvel {

class ExportWindowModel;

struct ExportTrimBarState {
  double duration = 0;
  double start = 0;
  double end = 0;
  double playhead = 0;
  bool isEnabled = false;
  std::string startName;
  std::string endName;
  std::string startValue;
  std::string endValue;

  // None while no recording is shown.
  static std::optional<ExportTrimBarState> of(const ExportWindowModel& model);

  bool operator==(const ExportTrimBarState&) const = default;
};

}  // namespace quorvel
