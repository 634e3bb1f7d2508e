/*
 * Steps through the pictures of a series and finds the texts that belong to the one on screen. The
 * position is held in `index_` alone; the current picture, its date, lines and item are worked out
 * from it on each call. load() lists the pictures away from the main executor, reads the lines and
 * then goes to the opening hit's second, while update() only reads the lines again. Two counters,
 * one for listings and one for line reads, keep an older answer from replacing a newer one.
 */
#include "ProductUI/Models/Detail/LibrarySeriesDetailModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {
namespace {

// Takes the first match that has a second, in the hit's own order, which need not be the earliest
// one. Hits from other sources give none.
std::optional<double> seriesOpeningSecond(const std::optional<SearchHit>& hit) {
  if (!hit || hit->source != SearchSource::series) return std::nullopt;
  for (const SearchMatch& match : hit->matches) {
    if (match.second) return match.second;
  }
  return std::nullopt;
}

// Offsets from a damaged manifest may be anything; a time point only takes what it can hold.
constexpr double longestSeriesOffset = 1e9;

}  // namespace

std::shared_ptr<LibrarySeriesDetailModel> LibrarySeriesDetailModel::make(
    LibraryItem item, std::optional<SearchHit> hit, std::shared_ptr<SeriesPictureListing> pictures,
    std::shared_ptr<LibraryItemTextReading> texts, std::shared_ptr<PasteboardWriting> pasteboard,
    std::shared_ptr<LibraryFileRevealing> revealer) {
  return std::shared_ptr<LibrarySeriesDetailModel>(
      new LibrarySeriesDetailModel(std::move(item), std::move(hit), std::move(pictures), std::move(texts),
                                   std::move(pasteboard), std::move(revealer)));
}

LibrarySeriesDetailModel::LibrarySeriesDetailModel(LibraryItem item, std::optional<SearchHit> hit,
                                                   std::shared_ptr<SeriesPictureListing> pictures,
                                                   std::shared_ptr<LibraryItemTextReading> texts,
                                                   std::shared_ptr<PasteboardWriting> pasteboard,
                                                   std::shared_ptr<LibraryFileRevealing> revealer)
    : item_(std::move(item)),
      openedAt_(seriesOpeningSecond(hit)),
      listing_(std::move(pictures)),
      texts_(std::move(texts)),
      pasteboard_(std::move(pasteboard)),
      revealer_(std::move(revealer)) {}

// Finds the last picture that starts at or before the second; `offsets` must be ascending. With
// offsets 0, 2 and 4, second 1.995 becomes 2.005 and gives index 1, so a slightly rounded second
// still finds its picture. A second before the first offset, NaN or an empty list gives 0.
std::size_t LibrarySeriesDetailModel::index(double seconds, const std::vector<double>& offsets) {
  if (std::isnan(seconds)) return 0;
  const double slackened = seconds + 0.01;
  const auto after = std::upper_bound(offsets.begin(), offsets.end(), slackened);
  return after == offsets.begin() ? 0 : static_cast<std::size_t>(after - offsets.begin()) - 1;
}

std::optional<SeriesPicture> LibrarySeriesDetailModel::current() const {
  // The index can lie beyond the list: load() replaces the pictures first and sets the index only
  // after the lines are read.
  if (index_.get() >= count()) return std::nullopt;
  return pictures_.get()[index_.get()];
}

std::optional<std::chrono::system_clock::time_point> LibrarySeriesDetailModel::currentDate() const {
  const std::optional<SeriesPicture> picture = current();
  // Written as a negated comparison so that a NaN offset is refused as well, before the conversion
  // to clock ticks.
  if (!picture || !(std::abs(picture->offset) <= longestSeriesOffset)) return std::nullopt;
  return item_.get().createdAt + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                     std::chrono::duration<double>(picture->offset));
}

std::vector<ShownText> LibrarySeriesDetailModel::currentLines() const {
  const std::optional<SeriesPicture> picture = current();
  if (!picture) return {};
  const double start = picture->offset;
  // A picture stays on screen until just before the next one; the last has no end.
  const double end = index_.get() + 1 < count() ? pictures_.get()[index_.get() + 1].offset - 0.001
                                                : std::numeric_limits<double>::infinity();
  std::vector<ShownText> touching;
  std::copy_if(lines_.get().begin(), lines_.get().end(), std::back_inserter(touching),
               [&](const ShownText& line) { return line.start < end && line.end >= start - 0.001; });
  return touching;
}

std::optional<LibraryItem> LibrarySeriesDetailModel::currentItem() const {
  const std::optional<SeriesPicture> picture = current();
  if (!picture) return std::nullopt;
  const LibraryItem& series = item_.get();
  Uuid::Bytes bytes = series.id.bytes();
  // Counted from 1, so that the first picture's id also differs from the series' own.
  const auto number = static_cast<std::uint32_t>(index_.get() + 1);
  // Mixes the number into the last four id bytes, highest byte first: picture 1 changes byte 15 by
  // 1, and picture 258 changes byte 14 by 1 and byte 15 by 2. The same position in the same series
  // gives the same id each time.
  for (std::size_t i = 0; i < 4; ++i) bytes[12 + i] ^= static_cast<std::uint8_t>(number >> (8 * (3 - i)));
  LibraryItem made;
  made.id = Uuid(bytes);
  made.kind = LibraryItemKind::screenshot;
  made.fileURL = picture->url;
  made.createdAt = currentDate().value_or(series.createdAt);
  made.pixelWidth = series.pixelWidth;
  made.pixelHeight = series.pixelHeight;
  return made;
}

Task<void> LibrarySeriesDetailModel::load() {
  const std::shared_ptr<LibrarySeriesDetailModel> self = shared_from_this();
  const std::uint64_t listing = ++self->listingsStarted_;
  // The lister and the folder are copied into the closure, so the work on the other executor does
  // not touch the model's fields.
  auto listPictures = [lister = self->listing_, folder = self->item_.get().fileURL] {
    return lister->pictures(folder);
  };
  const Expected<SeriesPictureList, UnderstandingError> listed =
      co_await runOn(globalExecutor(Priority::userInitiated), std::move(listPictures));
  // A failed listing empties the pictures, so that current() gives none beside the unreadable
  // state.
  if (listing == self->listingsStarted_) {
    self->pictures_.set(listed ? listed->pictures : std::vector<SeriesPicture>{});
    self->picturesState_.set(listed ? PicturesState::shown : PicturesState::unreadable);
  }
  if (self->item_.get().indexing.seriesText) {
    Task<void> reading = self->readLines();
    co_await std::move(reading);
  } else {
    // Raising the number without reading makes a line read that is still under way drop its
    // answer, which would otherwise refill the list cleared here.
    ++self->lineReadsStarted_;
    self->lines_.set({});
  }
  // Checked again because reading the lines waited too; a newer load sets the position itself.
  if (listing != self->listingsStarted_) co_return;
  if (self->openedAt_) {
    self->open(*self->openedAt_);
  } else {
    self->index_.set(0);
  }
}

Task<void> LibrarySeriesDetailModel::readLines() {
  const std::shared_ptr<LibrarySeriesDetailModel> self = shared_from_this();
  const std::uint64_t number = ++self->lineReadsStarted_;
  Task<std::optional<LibraryItemTexts>> reading = self->texts_->texts(self->item_.get().id);
  const std::optional<LibraryItemTexts> answer = co_await std::move(reading);
  // load() and update() can both have a read under way; only the one started last sets the lines.
  // An answer without series text clears them.
  if (number != self->lineReadsStarted_) co_return;
  self->lines_.set(answer && answer->seriesText ? *answer->seriesText : std::vector<ShownText>{});
}

void LibrarySeriesDetailModel::open(double atSecond) {
  // Without pictures the index and the notice stay untouched.
  if (pictures_.get().empty()) return;
  std::vector<double> offsets;
  offsets.reserve(count());
  for (const SeriesPicture& picture : pictures_.get()) offsets.push_back(picture.offset);
  setIndex(index(atSecond, offsets));
}

void LibrarySeriesDetailModel::setIndex(std::size_t index) {
  index_.set(index);
  // A notice speaks of the picture it was raised for, so it goes when the position is set.
  notice_.set(std::nullopt);
}

Task<void> LibrarySeriesDetailModel::update(LibraryItem newItem) {
  const std::shared_ptr<LibrarySeriesDetailModel> self = shared_from_this();
  // The pictures are not listed again and the position stays; only the lines are read anew, and
  // only if the item really changed.
  if (newItem.id != self->item_.get().id || !self->item_.set(std::move(newItem))) co_return;
  Task<void> reading = self->readLines();
  co_await std::move(reading);
}

void LibrarySeriesDetailModel::showPrevious() {
  if (index_.get() == 0) return;
  setIndex(index_.get() - 1);
}

void LibrarySeriesDetailModel::showNext() {
  // Adding before comparing also covers an empty list, where `count() - 1` would wrap around.
  if (index_.get() + 1 >= count()) return;
  setIndex(index_.get() + 1);
}

void LibrarySeriesDetailModel::copy() {
  const std::optional<SeriesPicture> picture = current();
  if (!picture) return;
  const bool written = pasteboard_->write({PasteboardFile{picture->url}});
  notice_.set(written ? LibrarySeriesNotice::copied : LibrarySeriesNotice::copyFailed);
}

void LibrarySeriesDetailModel::revealInFinder() {
  const std::optional<SeriesPicture> picture = current();
  if (!picture || !revealer_) return;
  // The callback holds the model weakly and compares the picture's URL, so a late failure is not
  // reported beside another picture or to a model that is gone.
  revealer_->revealInFileViewer({picture->url}, [weak = weak_from_this(), shown = picture->url] {
    const std::shared_ptr<LibrarySeriesDetailModel> self = weak.lock();
    const std::optional<SeriesPicture> current = self ? self->current() : std::nullopt;
    if (current && current->url == shown) self->notice_.set(LibrarySeriesNotice::revealFailed);
  });
}

}  // namespace quorvel
