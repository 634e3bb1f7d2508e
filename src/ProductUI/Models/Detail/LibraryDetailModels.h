#pragma once
// Makes the detail model of the item the library window opened, and keeps exactly one: asked again for
// the same item, hit and opening count it hands back the same model (with its playback and loaded
// texts); asked for anything else it stops the old one and makes a new one. Holds the speech-asset
// model that every recording detail shares. Main executor only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "ProductUI/Models/Detail/LibraryItemTextReading.h"
#include "ProductUI/Models/Detail/LibraryPlayback.h"
#include "ProductUI/Models/Detail/LibraryReadingRetrying.h"
#include "ProductUI/Models/Detail/LibraryRecordingDetailModel.h"
#include "ProductUI/Models/Detail/LibrarySeriesDetailModel.h"
#include "ProductUI/Models/Detail/LibraryShotDetailModel.h"
#include "ProductUI/Models/Detail/SpeechAssetModel.h"
#include "ProductUI/Models/Library/LibraryFileRevealing.h"
#include "ProductUI/Models/Library/LibraryTextSaving.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Desktop/PasteboardWriting.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Text/SeriesPictureListing.h"

namespace quorvel {

class LibraryDetailModels final {
 public:
  struct Parts {
    std::shared_ptr<LibraryItemTextReading> texts;
    std::shared_ptr<LibraryReadingRetrying> retrier;
    std::shared_ptr<PasteboardWriting> pasteboard;
    std::shared_ptr<LibraryTextSaving> saver;
    // One new playback per recording detail.
    std::function<std::shared_ptr<LibraryPlayback>()> makePlayback;
    // Makes the shared speech-asset model; without it recording details get none.
    std::function<std::shared_ptr<SpeechAssetModel>()> makeSpeechAsset;
    // A recording opened from a timed hit starts playing by itself.
    bool playsFromHit = false;
    // Without it a series shows only its cover picture.
    std::shared_ptr<SeriesPictureListing> seriesPictures;
    // Shows files in the file viewer (series detail); optional.
    std::shared_ptr<LibraryFileRevealing> revealer;
  };

  using Picture = std::shared_ptr<LibraryShotDetailModel>;
  using Recording = std::shared_ptr<LibraryRecordingDetailModel>;
  using Series = std::shared_ptr<LibrarySeriesDetailModel>;
  using Detail = std::variant<Picture, Recording, Series>;

  LibraryDetailModels(Executor& mainExecutor, Parts parts);

  // The model of an opened item, with the hit it was opened from (none from the grid) and the window's
  // opening count: another count for the same item and hit makes a fresh model.
  Detail detail(const LibraryItem& item, const std::optional<SearchHit>& hit, std::int64_t opening);
  // Forgets the open detail, stopping a recording's playback.
  void close();
  // The same, only when the open detail belongs to that item.
  void close(const Uuid& id);
  bool hasOpenDetail() const { return open_.has_value(); }
  // Made on first use, when a maker was given.
  std::shared_ptr<SpeechAssetModel> speechAsset();

 private:
  struct Open {
    Uuid id;
    std::optional<SearchHit> hit;
    std::int64_t opening = 0;
    Detail detail;
  };

  Detail make(const LibraryItem& item, const std::optional<SearchHit>& hit);

  Executor& main_;
  Parts parts_;
  std::optional<Open> open_;
  std::shared_ptr<SpeechAssetModel> madeSpeechAsset_;
};

}  // namespace quorvel
