#pragma once
// One MP4 export of a stretch of an opened recording, as the exporter fills it in.
#include <cstdint>
#include <filesystem>

#include "Export/Engine/ExportOpenedMovie.h"
#include "Export/Values/ExportKind.h"
#include "Export/Values/ExportPixelSize.h"
#include "Export/Values/ExportTime.h"

namespace quorvel {

struct MovieExportPlan {
  // Must outlive the session's result.
  const ExportOpenedMovie* movie = nullptr;
  // The stretch, in source time.
  ExportTime first;
  ExportTime end;
  // The recording's frame step in seconds.
  double step = 1.0 / 30.0;
  ExportMovieOptions options;
  // The output picture in display orientation.
  ExportPixelSize size;
  // The staged file the session creates.
  std::filesystem::path hidden;
};

struct MovieExportWritten {
  // Pictures taken from the recording; a held last picture is not counted.
  std::int64_t frames = 0;

  bool operator==(const MovieExportWritten&) const = default;
};

}  // namespace quorvel
