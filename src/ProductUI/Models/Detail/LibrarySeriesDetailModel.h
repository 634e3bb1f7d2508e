#pragma once
// The detail of an opened series of screenshots: its pictures, the one shown (the one a search hit
// points at, to begin with), stepping between them, the lines of on-screen text read while the shown
// picture was the latest, and copying or revealing the shown picture's file.
//
// Lives on the main executor; made by make(). Each observable field tells its own observers after a
// real change. The pictures are listed off the main executor, since that reads the series' files. Loads
// and updates may overlap: only the newest listing and the newest read of the lines are shown.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "ProductUI/Models/Detail/LibraryDetailNotice.h"
#include "ProductUI/Models/Detail/LibraryItemTextReading.h"
#include "ProductUI/Models/Library/LibraryFileRevealing.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Desktop/PasteboardWriting.h"
#include "Understanding/Text/SeriesPictureListing.h"
#include "Understanding/Text/ShownText.h"

namespace quorvel {

class LibrarySeriesDetailModel final : public std::enable_shared_from_this<LibrarySeriesDetailModel> {
 public:
  enum class PicturesState { loading, shown, unreadable };

  // Without a revealer the pictures cannot be shown in the file viewer.
  static std::shared_ptr<LibrarySeriesDetailModel> make(LibraryItem item, std::optional<SearchHit> hit,
                                                        std::shared_ptr<SeriesPictureListing> pictures,
                                                        std::shared_ptr<LibraryItemTextReading> texts,
                                                        std::shared_ptr<PasteboardWriting> pasteboard,
                                                        std::shared_ptr<LibraryFileRevealing> revealer);

  // The picture on screen at `seconds`, with a hundredth of a second of slack: the last one taken at or
  // before it; 0 before the first, for an empty list and for a second that is not a number. `offsets`
  // ascending.
  static std::size_t index(double seconds, const std::vector<double>& offsets);

  Observed<LibraryItem>& item() { return item_; }
  // In the listing's order, offsets rising.
  Observed<std::vector<SeriesPicture>>& pictures() { return pictures_; }
  Observed<PicturesState>& picturesState() { return picturesState_; }
  Observed<std::size_t>& index() { return index_; }
  // Every line read in the whole series.
  Observed<std::vector<ShownText>>& lines() { return lines_; }
  // The view may clear it.
  Observed<std::optional<LibrarySeriesNotice>>& notice() { return notice_; }
  // The second into the series that the opening hit points at.
  const std::optional<double>& openedAt() const { return openedAt_; }

  std::size_t count() const { return pictures_.get().size(); }
  std::optional<SeriesPicture> current() const;
  bool canShowPrevious() const { return index_.get() > 0; }
  bool canShowNext() const { return index_.get() + 1 < count(); }
  // When the shown picture was taken.
  std::optional<std::chrono::system_clock::time_point> currentDate() const;
  // The lines whose time on screen touches the span while the shown picture was the latest.
  std::vector<ShownText> currentLines() const;
  // A screenshot item standing for the shown picture, with an identifier of its own.
  std::optional<LibraryItem> currentItem() const;
  bool canRevealInFinder() const { return revealer_ && current(); }

  // Lists the pictures, reads the lines and opens the starting picture.
  Task<void> load();
  void open(double atSecond);
  // Takes in a changed version of the same item and reads its lines again; the pictures stay.
  Task<void> update(LibraryItem newItem);
  void showPrevious();
  void showNext();
  void copy();
  // Nothing showing the file is told in the notice while its picture is still the one shown.
  void revealInFinder();

 private:
  LibrarySeriesDetailModel(LibraryItem item, std::optional<SearchHit> hit,
                           std::shared_ptr<SeriesPictureListing> pictures,
                           std::shared_ptr<LibraryItemTextReading> texts, std::shared_ptr<PasteboardWriting> pasteboard,
                           std::shared_ptr<LibraryFileRevealing> revealer);

  Task<void> readLines();
  void setIndex(std::size_t index);

  Observed<LibraryItem> item_;
  Observed<std::vector<SeriesPicture>> pictures_;
  Observed<PicturesState> picturesState_{PicturesState::loading};
  Observed<std::size_t> index_{0};
  Observed<std::vector<ShownText>> lines_;
  Observed<std::optional<LibrarySeriesNotice>> notice_;
  std::optional<double> openedAt_;
  std::shared_ptr<SeriesPictureListing> listing_;
  std::shared_ptr<LibraryItemTextReading> texts_;
  std::shared_ptr<PasteboardWriting> pasteboard_;
  std::shared_ptr<LibraryFileRevealing> revealer_;
  // Number the listings and the reads of the lines apart, so that each shows only its newest result.
  std::uint64_t listingsStarted_ = 0;
  std::uint64_t lineReadsStarted_ = 0;
};

}  // namespace quorvel
