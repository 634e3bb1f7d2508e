#pragma once
// Whether a one-frame step of a trim edge can happen: never while trimming is closed, and never so
// that the kept stretch would leave the recording or become shorter than one frame.
#include "Export/Values/ExportTrimEdge.h"

namespace quorvel {

class ExportTrimModel;

bool canStepTrim(const ExportTrimModel& trim, ExportTrimEdge edge, bool later, bool canEdit);

}  // namespace quorvel
