/*
 * Turns a finished screenshot, recording or series into one filing with its place, its identifier
 * if it has one, and its facts. Each overload fills only the facts its record carries and leaves
 * the rest of ItemFacts at its defaults.
 */
#include "LibraryIndex/Items/CaptureFiling.h"

#include <utility>

namespace quorvel {
namespace {

std::optional<bool> trueOrAbsent(bool flag) { return flag ? std::optional(true) : std::nullopt; }

}  // namespace

CaptureFiling CaptureFiling::of(const SavedShotFile& shot) {
  ItemFacts facts;
  facts.createdAt = shot.capturedAt;
  facts.appName = shot.appName;
  facts.pixelWidth = shot.pixelWidth;
  facts.pixelHeight = shot.pixelHeight;
  return {shot.fileURL, std::nullopt, std::move(facts)};
}

CaptureFiling CaptureFiling::of(const SavedRecordingFile& recording) {
  ItemFacts facts;
  facts.createdAt = recording.startedAt;
  facts.appName = recording.appName;
  facts.durationSeconds = recording.durationSeconds;
  facts.recovered = trueOrAbsent(recording.wasRecovered);
  return {recording.fileURL, recording.id, std::move(facts)};
}

CaptureFiling CaptureFiling::of(const SavedSeriesFolder& series) {
  ItemFacts facts;
  facts.createdAt = series.startedAt;
  facts.pixelWidth = series.pixelWidth;
  facts.pixelHeight = series.pixelHeight;
  facts.durationSeconds = series.seconds;
  // An absent flag and an explicit false both end up absent here, while facts.series below keeps
  // the flag exactly as the series gave it.
  facts.recovered = trueOrAbsent(series.facts.recovered.value_or(false));
  facts.series = series.facts;
  return {series.folderURL, series.id, std::move(facts)};
}

}  // namespace quorvel
