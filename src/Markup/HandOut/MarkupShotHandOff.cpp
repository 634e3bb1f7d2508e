/*
 * Answers what to hand out for a shot through free coroutines that own a copy of the exporter and
 * of the path. Both ask for markup first, so a shot without any does not reach the flattening
 * calls.
 */
#include "Markup/HandOut/MarkupShotHandOff.h"

#include <utility>

namespace quorvel {
namespace {

// The exporter is a copy of the hand-off's, so the task outlives the hand-off it came from.
Task<std::optional<MarkupFlattened>> handOffAnnotated(MarkupExporter exporter, std::filesystem::path file) {
  Task<bool> asking = exporter.hasMarkup(file);
  if (!co_await std::move(asking)) co_return std::nullopt;
  Task<Expected<MarkupFlattened, MarkupExportError>> flattening = exporter.flattened(std::move(file));
  Expected<MarkupFlattened, MarkupExportError> flattened = co_await std::move(flattening);
  // Stored markup can still leave the picture as it was, so the flag is checked besides the error.
  if (!flattened || !flattened->isChanged) co_return std::nullopt;
  co_return std::move(*flattened);
}

Task<std::optional<std::filesystem::path>> handOffDragFile(MarkupExporter exporter, std::filesystem::path file) {
  Task<bool> asking = exporter.hasMarkup(file);
  if (!co_await std::move(asking)) co_return file;
  Task<Expected<std::filesystem::path, MarkupExportError>> writing = exporter.fileForDragOut(std::move(file));
  Expected<std::filesystem::path, MarkupExportError> written = co_await std::move(writing);
  // No fallback to `file`, which would let a shot lacking its markup be dragged out unnoticed.
  if (!written) co_return std::nullopt;
  co_return std::move(*written);
}

}  // namespace

Task<std::optional<MarkupFlattened>> MarkupShotHandOff::annotatedPicture(std::filesystem::path file) const {
  return handOffAnnotated(exporter_, std::move(file));
}

Task<std::optional<std::filesystem::path>> MarkupShotHandOff::dragFile(std::filesystem::path file) const {
  return handOffDragFile(exporter_, std::move(file));
}

// May be given whatever dragFile() returned, even the shot's own path, which the file service
// leaves alone.
void MarkupShotHandOff::discard(const std::filesystem::path& file) const { exporter_.files()->removeDragFile(file); }

}  // namespace quorvel
