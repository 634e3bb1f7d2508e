#pragma once
// The export engine: opens recordings, estimates GIF sizes and runs exports.
#include <filesystem>
#include <optional>

#include "Export/Values/ExportError.h"
#include "Export/Values/ExportEstimate.h"
#include "Export/Values/ExportJob.h"
#include "Export/Values/ExportRequest.h"
#include "Export/Values/ExportSource.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class Exporting {
 public:
  virtual ~Exporting() = default;

  // The recording at `url`: sourceMissing when no file is there, sourceUnreadable when it is no movie
  // with video.
  virtual Task<Expected<ExportSource, ExportError>> source(std::filesystem::path url) = 0;
  // The expected output size, or none when no estimate is offered (movies). The request's base name and
  // replaced file are empty.
  virtual Task<Expected<std::optional<ExportEstimate>, ExportError>> estimate(ExportRequest request) = 0;
  // Starts an export and returns at once with its job.
  virtual ExportJob exportRecording(ExportRequest request) = 0;
};

}  // namespace quorvel
