#pragma once
// The detail of an opened screenshot (also of a GIF, and of a series shown by its cover picture): the
// text recognised in it as lines and words, the boxes of the search match that opened it, the zoom of
// the picture and a notice after copying.
//
// Lives on the main executor; made by make(). Each observable field tells its own observers after a
// real change. Loads may overlap (the view loads, then hands in a changed item): only the result of
// the newest load is shown, so a slow older read can never show stale text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "ProductUI/Models/Detail/LibraryDetailNotice.h"
#include "ProductUI/Models/Detail/LibraryItemTextReading.h"
#include "ProductUI/Models/Detail/LibraryReadingRetrying.h"
#include "ProductUI/Models/Detail/LibraryShotTextState.h"
#include "ProductUI/Models/Detail/PictureLayout.h"
#include "ProductUI/Models/Detail/PictureZoom.h"
#include "ProductUI/Models/Library/LibraryPictureMarkup.h"
#include "ProductUI/Models/Observation/Observed.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Desktop/PasteboardWriting.h"
#include "Understanding/Text/RecognisedText.h"

namespace quorvel {

class LibraryShotDetailModel final : public std::enable_shared_from_this<LibraryShotDetailModel> {
 public:
  struct Word {
    // The word's position in the word list, from 0.
    std::int64_t id = 0;
    std::string text;
    // Within the unit square.
    NormalisedRect box;
    // The index of the line the word belongs to.
    std::int64_t line = 0;
    // The word's box is one of the opening match's boxes.
    bool isMatch = false;

    bool operator==(const Word&) const = default;
  };

  static std::shared_ptr<LibraryShotDetailModel> make(LibraryItem item, std::optional<SearchHit> hit,
                                                      std::shared_ptr<LibraryItemTextReading> texts,
                                                      std::shared_ptr<LibraryReadingRetrying> retrier,
                                                      std::shared_ptr<PasteboardWriting> pasteboard);

  Observed<LibraryItem>& item() { return item_; }
  Observed<LibraryShotTextState>& textState() { return textState_; }
  Observed<std::vector<RecognisedLine>>& lines() { return lines_; }
  Observed<std::vector<Word>>& words() { return words_; }
  Observed<PictureZoom>& zoom() { return zoom_; }
  // The view may clear it.
  Observed<std::optional<LibraryShotNotice>>& notice() { return notice_; }
  // Draw every word's box rather than only the matched ones; the view's toggle sets it.
  Observed<bool>& showsWords() { return showsWords_; }
  // The boxes of the search match that opened the detail.
  const std::vector<NormalisedRect>& matches() const { return matches_; }

  // The item's pixel size, when it has one.
  std::optional<PictureSize> pixelSize() const;
  // The shown marked-up picture's size when it has one, else the item's.
  std::optional<PictureSize> pixelSize(const std::optional<LibraryPictureMarkup>& markup) const;
  // The lines' texts joined by line feeds.
  std::string plainText() const;
  bool hasWords() const { return !words_.get().empty(); }
  // Every word while `showsWords`, else the matched ones.
  std::vector<Word> drawnWords() const;
  // The drawn words placed on a marked-up (possibly cropped) picture; words outside it are left out.
  std::vector<Word> drawnWords(const std::optional<LibraryPictureMarkup>& markup) const;

  // Reads the recognised text when the item's reading is done.
  Task<void> load();
  // Takes in a changed version of the same item and loads again; anything else changes nothing.
  Task<void> update(LibraryItem newItem);
  // Asks for whatever is missing or failed to be read again; the outcome arrives through `update`.
  Task<void> tryAgain();
  // Copies the text while some was found.
  void copyText();

  // Each takes the layout the view computed for the current zoom.
  void zoomIn(const PictureLayout& layout);
  void zoomOut(const PictureLayout& layout);
  bool canZoomIn(const PictureLayout& layout) const;
  bool canZoomOut(const PictureLayout& layout) const;
  void zoomToFit();
  void zoomToActualSize();

 private:
  LibraryShotDetailModel(LibraryItem item, std::optional<SearchHit> hit, std::shared_ptr<LibraryItemTextReading> texts,
                         std::shared_ptr<LibraryReadingRetrying> retrier,
                         std::shared_ptr<PasteboardWriting> pasteboard);

  void show(const std::optional<RecognisedText>& text);

  Observed<LibraryItem> item_;
  Observed<LibraryShotTextState> textState_;
  Observed<std::vector<RecognisedLine>> lines_;
  Observed<std::vector<Word>> words_;
  Observed<PictureZoom> zoom_;
  Observed<std::optional<LibraryShotNotice>> notice_;
  Observed<bool> showsWords_{false};
  std::vector<NormalisedRect> matches_;
  std::shared_ptr<LibraryItemTextReading> texts_;
  std::shared_ptr<LibraryReadingRetrying> retrier_;
  std::shared_ptr<PasteboardWriting> pasteboard_;
  // Numbers the loads, so that only the newest one started applies its result.
  std::uint64_t loadsStarted_ = 0;
};

}  // namespace quorvel
