/*
 * Decides steps on frame indexes with an exclusive end: for a stretch from 4 to 5, the start
 * cannot move later nor the end earlier.
 */
#include "ProductUI/Models/ExportWindow/ExportTrimSteps.h"

#include "Export/Models/ExportTrimModel.h"

namespace quorvel {

bool canStepTrim(const ExportTrimModel& trim, ExportTrimEdge edge, bool later, bool canEdit) {
  if (!canEdit) return false;
  const std::int64_t start = trim.startIndex();
  const std::int64_t end = trim.endIndex();
  if (edge == ExportTrimEdge::start) return later ? start < end - 1 : start > 0;
  return later ? end < trim.frames().count() : start + 1 < end;
}

}  // namespace quorvel
