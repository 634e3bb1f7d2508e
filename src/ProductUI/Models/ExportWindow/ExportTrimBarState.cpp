/*
 * Copies the export window model's trim state into a plain value that can be compared.
 */
#include "ProductUI/Models/ExportWindow/ExportTrimBarState.h"

#include "Export/Models/ExportWindowModel.h"
#include "ProductUI/Models/ExportWindow/ExportClock.h"
#include "ProductUI/Models/ExportWindow/ExportTexts.h"

namespace quorvel {

std::optional<ExportTrimBarState> ExportTrimBarState::of(const ExportWindowModel& model) {
  const std::shared_ptr<ExportModel>& shown = model.exportModel();
  if (!shown) return std::nullopt;
  const ExportTrimModel& trim = shown->trim();
  const double start = trim.startSeconds();
  const double end = trim.endSeconds();
  // The values are matched to the fields by position, so their order must follow the declaration;
  // swapping two times or two strings would still compile. Numbers and clock texts come from the
  // same two locals and so describe the same moment.
  return ExportTrimBarState{shown->source().duration(),
                            start,
                            end,
                            model.playheadSeconds(),
                            model.canEdit(),
                            L10n::Export::trimEdgeName(ExportTrimEdge::start).resolved(),
                            L10n::Export::trimEdgeName(ExportTrimEdge::end).resolved(),
                            ExportClock::string(start),
                            ExportClock::string(end)};
}

}  // namespace quorvel
