/*
 * Turns an item's recognised text into lines, word boxes and a state for the view. load() awaits
 * the reading and hands it to show(), which sets the lines, builds the words from them and the
 * opening match's boxes, then sets the state; update() swaps the item and runs load() again. The
 * drawnWords() pair filters and places copies of those words. Zooming leaves the arithmetic to
 * PictureFitting and stores only the resulting zoom.
 */
#include "ProductUI/Models/Detail/LibraryShotDetailModel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ProductUI/Models/Detail/PictureFitting.h"

namespace quorvel {
namespace {

// Read: whether the text was asked for; `text` is what came back.
LibraryShotTextState shotTextState(const LibraryItem& item, bool read, const std::optional<RecognisedText>& text) {
  // Any other kind of item ends as notRead even when it carries a text state; a screenshot without
  // one must stop here too, before the dereference below.
  if (item.kind != LibraryItemKind::screenshot || !item.indexing.shotText) return LibraryShotTextState::notRead;
  switch (*item.indexing.shotText) {
    case IndexingState::pending:
      return LibraryShotTextState::reading;
    case IndexingState::done:
      // The constructor passes false and show() passes true, so a done reading starts as loading
      // and becomes found or nothingFound only once show() has run.
      if (!read) return LibraryShotTextState::loading;
      return text && !text->lines.empty() ? LibraryShotTextState::found : LibraryShotTextState::nothingFound;
    case IndexingState::off:
      return LibraryShotTextState::off;
    case IndexingState::failed:
      return LibraryShotTextState::failed;
    case IndexingState::languageNotSupported:
    case IndexingState::assetNotInstalled:
      break;
  }
  return LibraryShotTextState::notRead;
}

// Compares with a tolerance: widths 0.25 and 0.25005 match, 0.25 and 0.2502 do not. A NaN on
// either side never matches.
bool isMatchedBox(const NormalisedRect& a, const NormalisedRect& b) {
  constexpr double tolerance = 0.0001;
  return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance &&
         std::abs(a.width - b.width) < tolerance && std::abs(a.height - b.height) < tolerance;
}

// A damaged sidecar may hold boxes reaching out of the picture: they are cut to it, and a box with
// nothing left (or not a number) draws nothing.
std::optional<NormalisedRect> shotBoxInPicture(const NormalisedRect& box) {
  // std::max and std::min return their first argument when it is NaN, so a NaN edge survives to
  // the negated tests below, which turn it away; with the arguments swapped it would pass as 0 or
  // 1. A box at x -0.1 with width 0.3 gets left 0 and right 0.2.
  const double left = std::max(box.x, 0.0);
  const double top = std::max(box.y, 0.0);
  const double right = std::min(box.x + box.width, 1.0);
  const double bottom = std::min(box.y + box.height, 1.0);
  if (!(right - left > 0) || !(bottom - top > 0)) return std::nullopt;
  // An uncut box is returned as it came, because right - left can differ from its width in the
  // last bits.
  if (left == box.x && top == box.y && right == box.x + box.width && bottom == box.y + box.height) return box;
  return NormalisedRect{left, top, right - left, bottom - top};
}

std::vector<LibraryShotDetailModel::Word> shotWordList(const std::vector<RecognisedLine>& lines,
                                                       const std::vector<NormalisedRect>& matches) {
  std::vector<LibraryShotDetailModel::Word> words;
  const auto add = [&](const std::string& text, const NormalisedRect& box, std::size_t line) {
    // Looked up with the uncut box, since the matches are uncut too; a cut box could fall outside
    // the tolerance.
    const bool isMatch = std::any_of(matches.begin(), matches.end(),
                                     [&](const NormalisedRect& match) { return isMatchedBox(match, box); });
    const std::optional<NormalisedRect> drawn = shotBoxInPicture(box);
    if (!drawn) return;
    // The id comes from the list's size, so ids stay without gaps when a box is dropped, while the
    // line index still counts lines that draw nothing.
    words.push_back({static_cast<std::int64_t>(words.size()), text, *drawn, static_cast<std::int64_t>(line), isMatch});
  };
  for (std::size_t line = 0; line < lines.size(); ++line) {
    // A line without words of its own stands in as one word with the line's text and box.
    if (lines[line].words.empty()) add(lines[line].text, lines[line].box, line);
    for (const RecognisedWord& word : lines[line].words) add(word.text, word.box, line);
  }
  return words;
}

std::vector<NormalisedRect> shotMatchBoxes(const std::optional<SearchHit>& hit) {
  std::vector<NormalisedRect> boxes;
  if (!hit || hit->source != SearchSource::shotText) return boxes;
  for (const SearchMatch& match : hit->matches) boxes.insert(boxes.end(), match.boxes.begin(), match.boxes.end());
  return boxes;
}

}  // namespace

std::shared_ptr<LibraryShotDetailModel> LibraryShotDetailModel::make(LibraryItem item, std::optional<SearchHit> hit,
                                                                     std::shared_ptr<LibraryItemTextReading> texts,
                                                                     std::shared_ptr<LibraryReadingRetrying> retrier,
                                                                     std::shared_ptr<PasteboardWriting> pasteboard) {
  // The constructor is private, which std::make_shared could not call; shared ownership is needed
  // for shared_from_this() in load() and update().
  return std::shared_ptr<LibraryShotDetailModel>(new LibraryShotDetailModel(
      std::move(item), std::move(hit), std::move(texts), std::move(retrier), std::move(pasteboard)));
}

// The item member is declared before the text state, so it is already set when the state is worked
// out from it.
LibraryShotDetailModel::LibraryShotDetailModel(LibraryItem item, std::optional<SearchHit> hit,
                                               std::shared_ptr<LibraryItemTextReading> texts,
                                               std::shared_ptr<LibraryReadingRetrying> retrier,
                                               std::shared_ptr<PasteboardWriting> pasteboard)
    : item_(std::move(item)),
      textState_(shotTextState(item_.get(), false, std::nullopt)),
      matches_(shotMatchBoxes(hit)),
      texts_(std::move(texts)),
      retrier_(std::move(retrier)),
      pasteboard_(std::move(pasteboard)) {}

std::optional<PictureSize> LibraryShotDetailModel::pixelSize() const {
  const LibraryItem& shown = item_.get();
  if (!shown.pixelWidth || !shown.pixelHeight || *shown.pixelWidth <= 0 || *shown.pixelHeight <= 0) {
    return std::nullopt;
  }
  return PictureSize{static_cast<double>(*shown.pixelWidth), static_cast<double>(*shown.pixelHeight)};
}

std::optional<PictureSize> LibraryShotDetailModel::pixelSize(const std::optional<LibraryPictureMarkup>& markup) const {
  if (markup && markup->pixelWidth >= 1 && markup->pixelHeight >= 1) {
    return PictureSize{static_cast<double>(markup->pixelWidth), static_cast<double>(markup->pixelHeight)};
  }
  return pixelSize();
}

std::string LibraryShotDetailModel::plainText() const {
  std::string text;
  for (const RecognisedLine& line : lines_.get()) {
    // Comparing addresses finds the first line even if a later one has equal content, so no line
    // feed opens or ends the text.
    if (&line != &lines_.get().front()) text += '\n';
    text += line.text;
  }
  return text;
}

std::vector<LibraryShotDetailModel::Word> LibraryShotDetailModel::drawnWords() const {
  if (showsWords_.get()) return words_.get();
  std::vector<Word> matched;
  std::copy_if(words_.get().begin(), words_.get().end(), std::back_inserter(matched),
               [](const Word& word) { return word.isMatch; });
  return matched;
}

std::vector<LibraryShotDetailModel::Word> LibraryShotDetailModel::drawnWords(
    const std::optional<LibraryPictureMarkup>& markup) const {
  std::vector<Word> drawn = drawnWords();
  if (!markup || markup->visible == NormalisedRect{0, 0, 1, 1}) return drawn;
  std::vector<Word> placed;
  for (Word& word : drawn) {
    // A placed word keeps its id and line, so the ids in the result may have gaps.
    if (const std::optional<NormalisedRect> box = markup->place(word.box)) {
      word.box = *box;
      placed.push_back(std::move(word));
    }
  }
  return placed;
}

Task<void> LibraryShotDetailModel::load() {
  // Keeps the model alive until the awaited read has come back.
  const std::shared_ptr<LibraryShotDetailModel> self = shared_from_this();
  // If load 1 is still waiting when load 2 starts, the counter is 2 when load 1 resumes, so it
  // leaves without showing anything.
  const std::uint64_t number = ++self->loadsStarted_;
  std::optional<RecognisedText> text;
  // When the reading is not done, show() still runs with no text: it clears older lines and words,
  // and the new number makes a read still under way drop its result.
  if (self->item_.get().indexing.shotText == IndexingState::done) {
    Task<std::optional<LibraryItemTexts>> reading = self->texts_->texts(self->item_.get().id);
    const std::optional<LibraryItemTexts> answer = co_await std::move(reading);
    if (number != self->loadsStarted_) co_return;
    if (answer) text = answer->text;
  }
  self->show(text);
}

void LibraryShotDetailModel::show(const std::optional<RecognisedText>& text) {
  // The order matters: the words are built from the lines just set, and the state comes last, so
  // whoever is told of found can already get both.
  lines_.set(text ? text->lines : std::vector<RecognisedLine>{});
  words_.set(shotWordList(lines_.get(), matches_));
  textState_.set(shotTextState(item_.get(), true, text));
}

Task<void> LibraryShotDetailModel::update(LibraryItem newItem) {
  const std::shared_ptr<LibraryShotDetailModel> self = shared_from_this();
  // The id is checked before set() takes the item in, so a different item changes nothing; an
  // unchanged one starts no new read.
  if (newItem.id != self->item_.get().id || !self->item_.set(std::move(newItem))) co_return;
  Task<void> loading = self->load();
  co_await std::move(loading);
}

Task<void> LibraryShotDetailModel::tryAgain() {
  // The local copy keeps the retrier alive during the wait; no member is used afterwards, so the
  // model itself need not be held.
  const std::shared_ptr<LibraryReadingRetrying> retrier = retrier_;
  Task<void> asking = retrier->readMissingAgain();
  co_await std::move(asking);
}

void LibraryShotDetailModel::copyText() {
  if (textState_.get() != LibraryShotTextState::found) return;
  const bool written = pasteboard_->write({PasteboardText{plainText()}});
  notice_.set(written ? LibraryShotNotice::copied : LibraryShotNotice::copyFailed);
}

void LibraryShotDetailModel::zoomIn(const PictureLayout& layout) {
  // Starts from the layout's factor, since a fitting zoom has no number of its own: a picture
  // fitted at 0.6 goes to 0.75.
  if (const std::optional<PictureZoom> zoomed = PictureFitting::zoomedIn(layout.factor)) zoom_.set(*zoomed);
}

void LibraryShotDetailModel::zoomOut(const PictureLayout& layout) {
  if (const std::optional<PictureZoom> zoomed = PictureFitting::zoomedOut(layout.factor, layout.fitFactor)) {
    zoom_.set(*zoomed);
  }
}

bool LibraryShotDetailModel::canZoomIn(const PictureLayout& layout) const {
  // The same slack as in zoomedIn(), so both agree on when the last step is reached: 7.99 can
  // still grow, 7.995 cannot.
  return layout.factor * 1.001 < PictureFitting::steps.back();
}

bool LibraryShotDetailModel::canZoomOut(const PictureLayout& layout) const {
  return layout.factor > layout.fitFactor * 1.001;
}

void LibraryShotDetailModel::zoomToFit() { zoom_.set(PictureZoom::fit()); }

void LibraryShotDetailModel::zoomToActualSize() { zoom_.set(PictureZoom::by(1)); }

}  // namespace quorvel
