#pragma once
// What the places that hand a screenshot to the outside world ask of its markup: the picture with the
// markup drawn in, and the file to offer for dragging out. A plain value over the exporter: copies
// share its services. Any executor may call it; the caller resumes on its own.
#include <filesystem>
#include <optional>

#include "Markup/Flattening/MarkupFlattened.h"
#include "Markup/HandOut/MarkupExporter.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class MarkupShotHandOff {
 public:
  explicit MarkupShotHandOff(MarkupExporter exporter) : exporter_(std::move(exporter)) {}

  // The shot with its markup drawn in and its crop applied; none when it has no markup, when drawing
  // it failed, or when the drawn picture is the original itself.
  Task<std::optional<MarkupFlattened>> annotatedPicture(std::filesystem::path file) const;
  // The file itself when it has no markup, else a copy with the markup drawn in, made for dragging out
  // and removed at the next launch or by discard(); none when that copy cannot be made.
  Task<std::optional<std::filesystem::path>> dragFile(std::filesystem::path file) const;
  // Removes a drag-out copy that dragFile() made, with its holding folder; any file outside the drag
  // folder is left alone. Failures are ignored.
  void discard(const std::filesystem::path& file) const;

 private:
  MarkupExporter exporter_;
};

}  // namespace quorvel
