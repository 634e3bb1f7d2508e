/*
 * Builds the detail model that fits an item's kind and remembers it with the item's id, hit and
 * opening count. A repeated request with the same key returns the remembered model; a different
 * one goes through close before make. The speech-asset model is kept apart from the open detail
 * and outlives each close.
 */
#include "ProductUI/Models/Detail/LibraryDetailModels.h"

#include <utility>

namespace quorvel {

LibraryDetailModels::LibraryDetailModels(Executor& mainExecutor, Parts parts)
    : main_(mainExecutor), parts_(std::move(parts)) {}

std::shared_ptr<SpeechAssetModel> LibraryDetailModels::speechAsset() {
  // A maker that returned null is asked again on the next call.
  if (!madeSpeechAsset_ && parts_.makeSpeechAsset) madeSpeechAsset_ = parts_.makeSpeechAsset();
  return madeSpeechAsset_;
}

LibraryDetailModels::Detail LibraryDetailModels::detail(const LibraryItem& item, const std::optional<SearchHit>& hit,
                                                        std::int64_t opening) {
  if (open_ && open_->id == item.id && open_->hit == hit && open_->opening == opening) return open_->detail;
  // Must come before make: the old recording stops before a new playback is created, and if making
  // throws, no stale detail stays open.
  close();
  Detail made = make(item, hit);
  open_ = Open{item.id, hit, opening, made};
  return made;
}

LibraryDetailModels::Detail LibraryDetailModels::make(const LibraryItem& item, const std::optional<SearchHit>& hit) {
  switch (item.kind) {
    case LibraryItemKind::recording:
      return LibraryRecordingDetailModel::make(main_, item, hit, parts_.texts, parts_.retrier, parts_.makePlayback(),
                                               parts_.pasteboard, parts_.saver, speechAsset(),
                                               LibraryRecordingDetailModel::Labels::standard(), parts_.playsFromHit);
    case LibraryItemKind::series:
      if (parts_.seriesPictures) {
        return LibrarySeriesDetailModel::make(item, hit, parts_.seriesPictures, parts_.texts, parts_.pasteboard,
                                              parts_.revealer);
      } else {
        // Works on a copy, so the caller's item keeps its own file while the shot model gets the
        // cover's.
        LibraryItem cover = item;
        cover.fileURL = item.coverURL();
        return LibraryShotDetailModel::make(std::move(cover), hit, parts_.texts, parts_.retrier, parts_.pasteboard);
      }
    case LibraryItemKind::screenshot:
    case LibraryItemKind::gif:
      break;
  }
  return LibraryShotDetailModel::make(item, hit, parts_.texts, parts_.retrier, parts_.pasteboard);
}

void LibraryDetailModels::close() {
  if (open_) {
    // Yields null for a picture or a series, which are dropped without a stop.
    if (const Recording* recording = std::get_if<Recording>(&open_->detail)) (*recording)->stop();
  }
  open_.reset();
}

void LibraryDetailModels::close(const Uuid& id) {
  if (open_ && open_->id == id) close();
}

}  // namespace quorvel
