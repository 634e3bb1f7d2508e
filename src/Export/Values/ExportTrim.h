#pragma once
// The kept stretch of a recording, from its start time to its end time.
#include "Export/Values/ExportTime.h"

namespace quorvel {

struct ExportTrim {
  ExportTime start;
  ExportTime end;

  bool operator==(const ExportTrim&) const = default;
};

}  // namespace quorvel
