/*
 * Turns playback events, fetched texts and the opening hit into the fields that a recording's view
 * observes. Events pass from the playback's stream through listen() and handle() to setTime(),
 * which works out the current word and lines again. Texts pass through load() to showTexts(),
 * which replaces words, lines and shown texts together and then rebuilds the hit's marks, since
 * marks and current places are indexes into those lists. Seeks by word, line, skip or cursor end
 * in seek(), which moves both the playback and the model's own time. The pane functions choose
 * between transcript and screen text by `pane_`.
 */
#include "ProductUI/Models/Detail/LibraryRecordingDetailModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Detail/LibraryTextOutput.h"
#include "ProductUI/Models/Detail/TranscriptLayout.h"
#include "ProductUI/Models/Texts/TranscriptionTexts.h"
#include "QuorvelCore/Concurrency/Cancellation.h"

namespace quorvel {
namespace {

// `read`: the texts were fetched, and `hasLines` tells whether the pane got any.
LibraryReadingState paneReadingState(const std::optional<IndexingState>& state, bool read, bool hasLines) {
  // `read` and `hasLines` matter only for a finished reading. The other states map directly, so a
  // pane can say that its reading is off or failed before any texts are fetched.
  if (!state) return LibraryReadingState::notRead;
  switch (*state) {
    case IndexingState::pending:
      return LibraryReadingState::reading;
    case IndexingState::done:
      if (!read) return LibraryReadingState::loading;
      return hasLines ? LibraryReadingState::ready : LibraryReadingState::nothingFound;
    case IndexingState::off:
      return LibraryReadingState::off;
    case IndexingState::languageNotSupported:
      return LibraryReadingState::languageNotSupported;
    case IndexingState::assetNotInstalled:
      return LibraryReadingState::speechFilesMissing;
    case IndexingState::failed:
      break;
  }
  return LibraryReadingState::failed;
}

// Without a usable second the recording opens at 0 and does not start by itself, even with
// `playsFromHit`.
std::optional<double> recordingOpeningSecond(const std::optional<SearchHit>& hit) {
  if (!hit) return std::nullopt;
  const std::optional<double> second = hit->second();
  if (!second || !TranscriptLayout::isMoment(*second)) return std::nullopt;
  return second;
}

std::optional<double> recordingKnownDuration(const LibraryItem& item) {
  // A zero, negative or non-finite length counts as unknown, so that it never becomes the upper
  // limit for seeking.
  if (!item.durationSeconds || !std::isfinite(*item.durationSeconds) || *item.durationSeconds <= 0) {
    return std::nullopt;
  }
  return item.durationSeconds;
}

// The sign is tested before the cast, which would turn -1 into a huge unsigned number. An index
// equal to `count` is refused too.
bool isIndexWithin(std::int64_t index, std::size_t count) {
  return index >= 0 && static_cast<std::uint64_t>(index) < count;
}

}  // namespace

// The two labels are resolved once, here; the file name is resolved at each call, because it
// depends on the recording and the pane.
LibraryRecordingDetailModel::Labels LibraryRecordingDetailModel::Labels::standard() {
  return Labels{L10n::Transcription::machineLabel().resolved(), L10n::Library::machineTextLabel().resolved(),
                [](const std::string& recording, LibraryRecordingPane pane) {
                  return L10n::Library::savedFileName(recording, pane).resolved();
                }};
}

// The constructor is private, so std::make_shared cannot reach it. The model must be owned by a
// shared_ptr, because its tasks call shared_from_this().
std::shared_ptr<LibraryRecordingDetailModel> LibraryRecordingDetailModel::make(
    Executor& mainExecutor, LibraryItem item, std::optional<SearchHit> hit,
    std::shared_ptr<LibraryItemTextReading> texts, std::shared_ptr<LibraryReadingRetrying> retrier,
    std::shared_ptr<LibraryPlayback> playback, std::shared_ptr<PasteboardWriting> pasteboard,
    std::shared_ptr<LibraryTextSaving> saver, std::shared_ptr<SpeechAssetModel> speechAsset, Labels labels,
    bool playsFromHit) {
  return std::shared_ptr<LibraryRecordingDetailModel>(new LibraryRecordingDetailModel(
      mainExecutor, std::move(item), std::move(hit), std::move(texts), std::move(retrier), std::move(playback),
      std::move(pasteboard), std::move(saver), std::move(speechAsset), std::move(labels), playsFromHit));
}

// Members are initialized in the order of their declaration: `item_` comes before the two states
// that read it, and `pane_` looks at `hit` before `hit_` takes it by move. Keep that order when
// adding fields. A finished reading begins as loading, since no texts are fetched yet.
LibraryRecordingDetailModel::LibraryRecordingDetailModel(
    Executor& mainExecutor, LibraryItem item, std::optional<SearchHit> hit,
    std::shared_ptr<LibraryItemTextReading> texts, std::shared_ptr<LibraryReadingRetrying> retrier,
    std::shared_ptr<LibraryPlayback> playback, std::shared_ptr<PasteboardWriting> pasteboard,
    std::shared_ptr<LibraryTextSaving> saver, std::shared_ptr<SpeechAssetModel> speechAsset, Labels labels,
    bool playsFromHit)
    : main_(mainExecutor),
      item_(std::move(item)),
      pane_(hit && hit->source == SearchSource::shown ? LibraryRecordingPane::screenText
                                                      : LibraryRecordingPane::transcript),
      transcriptState_(paneReadingState(item_.get().indexing.transcript, false, false)),
      screenTextState_(paneReadingState(item_.get().indexing.screenText, false, false)),
      speechAsset_(std::move(speechAsset)),
      playback_(std::move(playback)),
      texts_(std::move(texts)),
      retrier_(std::move(retrier)),
      pasteboard_(std::move(pasteboard)),
      saver_(std::move(saver)),
      hit_(std::move(hit)),
      labels_(std::move(labels)) {
  const std::optional<double> second = recordingOpeningSecond(hit_);
  const std::optional<double> known = recordingKnownDuration(item_.get());
  playsWhenReady_ = playsFromHit && second.has_value();
  duration_.set(known.value_or(0));
  // A hit at 75 in a recording known to last 60 opens at 60. With an unknown length the limit is
  // infinity, so 75 stays.
  time_.set(std::min(second.value_or(0), known.value_or(std::numeric_limits<double>::infinity())));
}

// The cursor is a line index of one pane and would point at an unrelated line in the other.
// Choosing the same pane again returns early and keeps both cursor and notice.
void LibraryRecordingDetailModel::setPane(LibraryRecordingPane pane) {
  if (!pane_.set(pane)) return;
  cursor_.set(std::nullopt);
  notice_.set(std::nullopt);
}

Task<void> LibraryRecordingDetailModel::start() {
  const std::shared_ptr<LibraryRecordingDetailModel> self = shared_from_this();
  if (self->listening_) co_return;
  // The stream is taken and its listener spawned before the movie is loaded, so that a ready or
  // failed event caused by loading has a follower.
  AsyncStream<LibraryPlaybackEvent> events = self->playback_->events();
  self->listening_ = spawn(self->main_, listen(self, std::move(events)));
  self->playback_->load(self->item_.get().fileURL);
  // Goes straight to the playback: `time_` already holds the opening second from the constructor,
  // and at 0 there is nothing to seek.
  if (self->time_.get() > 0) self->playback_->seek(self->time_.get());
  Task<void> loading = self->load();
  co_await std::move(loading);
}

Task<void> LibraryRecordingDetailModel::listen(std::weak_ptr<LibraryRecordingDetailModel> model,
                                               AsyncStream<LibraryPlaybackEvent> events) {
  while (true) {
    const std::optional<LibraryPlaybackEvent> event = co_await events.next();
    if (!event) co_return;
    // The strong pointer lives for one round only, so waiting for the next event does not keep the
    // model alive. Cancellation is checked after the wait, so an event that arrives after stop()
    // is dropped.
    const std::shared_ptr<LibraryRecordingDetailModel> self = model.lock();
    if (!self || isCancelled()) co_return;
    self->handle(*event);
  }
}

void LibraryRecordingDetailModel::handle(const LibraryPlaybackEvent& event) {
  switch (event.kind) {
    case LibraryPlaybackEvent::Kind::ready:
      playbackFailed_.set(false);
      // A ready event without a usable length leaves the duration taken from the item in place.
      if (std::isfinite(event.seconds) && event.seconds > 0) duration_.set(event.seconds);
      if (playsWhenReady_) {
        // Cleared before playing, so that a second ready event does not start a movie the person
        // has paused.
        playsWhenReady_ = false;
        playback_->play();
      }
      return;
    case LibraryPlaybackEvent::Kind::time:
      // Uses setTime() and not seek(), which would send the reported position back to the playback
      // as a new seek.
      setTime(event.seconds);
      return;
    case LibraryPlaybackEvent::Kind::playing:
      isPlaying_.set(event.isPlaying);
      return;
    case LibraryPlaybackEvent::Kind::failed:
      // While this is set, seek() and togglePlay() do nothing; the next ready event clears it.
      playbackFailed_.set(true);
      isPlaying_.set(false);
      return;
  }
}

Task<void> LibraryRecordingDetailModel::load() {
  const std::shared_ptr<LibraryRecordingDetailModel> self = shared_from_this();
  // If load 1 is still waiting when load 2 starts, the counter is 2, so load 1 finds its number
  // outdated and leaves the fields alone, whichever answer comes first.
  const std::uint64_t number = ++self->loadsStarted_;
  Task<std::optional<LibraryItemTexts>> reading = self->texts_->texts(self->item_.get().id);
  const std::optional<LibraryItemTexts> answer = co_await std::move(reading);
  if (number != self->loadsStarted_) co_return;
  self->showTexts(answer);
  if (self->transcriptState_.get() == LibraryReadingState::speechFilesMissing && self->speechAsset_) {
    Task<void> refreshing = self->speechAsset_->refresh();
    co_await std::move(refreshing);
  }
}

// A text is shown only if the item says its reading is done and the answer contains it. Both
// states are computed with `read` true, so a done reading without any text, even after an empty
// answer, becomes nothingFound and does not stay at loading. The lists must be set before the
// states, marks and current places, which are derived from them.
void LibraryRecordingDetailModel::showTexts(const std::optional<LibraryItemTexts>& answer) {
  const ItemIndexing& indexing = item_.get().indexing;
  const bool transcriptDone = indexing.transcript == IndexingState::done && answer && answer->transcript;
  words_.set(transcriptDone ? answer->transcript->words : std::vector<TranscriptWord>{});
  lines_.set(TranscriptLayout::lines(words_.get()));
  const bool screenTextDone = indexing.screenText == IndexingState::done && answer && answer->screenText;
  shown_.set(screenTextDone ? answer->screenText->lines : std::vector<ShownText>{});
  transcriptState_.set(paneReadingState(indexing.transcript, true, !words_.get().empty()));
  screenTextState_.set(paneReadingState(indexing.screenText, true, !shown_.get().empty()));
  markHit();
  updateCurrent();
}

// Rebuilds the marks from scratch; without a hit the loop has nothing to visit and the three
// fields become empty.
void LibraryRecordingDetailModel::markHit() {
  const std::vector<TranscriptWord>& words = words_.get();
  const std::vector<ShownText>& shown = shown_.get();
  std::set<std::size_t> markedWords;
  std::set<std::size_t> markedShown;
  constexpr double slack = 0.01;
  for (const SearchMatch& match : hit_ ? hit_->matches : std::vector<SearchMatch>{}) {
    if (!match.second) continue;
    const double second = *match.second;
    // An end that is missing or lies before the start shrinks the range to the start alone.
    const double upper = std::max(second, match.endSecond.value_or(second));
    if (hit_->source == SearchSource::spoken) {
      for (std::size_t i = 0; i < words.size(); ++i) {
        // For a match from 12.0 to 13.0 this marks words starting from 11.99 up to, but not
        // including, 13.0.
        if (second - slack <= words[i].start && words[i].start < upper) markedWords.insert(i);
      }
      // A match without an end at 12.0 gives the range 11.99 to 12.0, which leaves out a word
      // starting exactly at 12.0. This search adds the first word within the slack on either side.
      const auto first = std::find_if(words.begin(), words.end(), [&](const TranscriptWord& word) {
        return std::abs(word.start - second) <= slack;
      });
      if (first != words.end()) markedWords.insert(static_cast<std::size_t>(first - words.begin()));
    } else if (hit_->source == SearchSource::shown) {
      for (std::size_t i = 0; i < shown.size(); ++i) {
        if (std::abs(shown[i].start - second) <= slack) markedShown.insert(i);
      }
    }
  }
  std::vector<double> seconds;
  std::optional<std::size_t> previous;
  for (const std::size_t index : markedWords) {
    // Neighbouring marked words count as one place: words 4, 5, 6 and 9 give the starts of 4 and
    // 9. This relies on the set being ordered.
    if (!previous || index != *previous + 1) seconds.push_back(words[index].start);
    previous = index;
  }
  for (const std::size_t index : markedShown) seconds.push_back(shown[index].start);
  // timelinePlace() refuses the same seconds, so they would have no place on the timeline.
  std::erase_if(seconds, [](double second) { return !TranscriptLayout::isMoment(second); });
  std::sort(seconds.begin(), seconds.end());
  matchedWords_.set(std::move(markedWords));
  matchedShown_.set(std::move(markedShown));
  hitSeconds_.set(std::move(seconds));
}

void LibraryRecordingDetailModel::updateCurrent() {
  const double now = time_.get();
  currentWord_.set(TranscriptLayout::spokenWord(now, words_.get()));
  const std::optional<std::size_t> started = TranscriptLayout::wordIndex(now, words_.get());
  // The line comes from wordIndex() and not from `currentWord_`, so it does not depend on
  // spokenWord() naming a word.
  currentLine_.set(started ? TranscriptLayout::lineIndex(*started, lines_.get()) : std::nullopt);
  currentShown_.set(TranscriptLayout::shownIndex(now, shown_.get()));
}

// With a duration of 60, -3 becomes 0 and 75 becomes 60. While the duration is 0, meaning unknown,
// only the lower limit holds and 75 stays.
double LibraryRecordingDetailModel::clamped(double seconds) const {
  const double raised = std::max(seconds, 0.0);
  return duration_.get() > 0 ? std::min(raised, duration_.get()) : raised;
}

void LibraryRecordingDetailModel::setTime(double seconds) {
  if (!std::isfinite(seconds)) return;
  time_.set(clamped(seconds));
  updateCurrent();
}

void LibraryRecordingDetailModel::seek(double seconds) {
  if (playbackFailed_.get() || !std::isfinite(seconds)) return;
  const double target = clamped(seconds);
  playback_->seek(target);
  // The time moves at once, without waiting for the playback's event, so two quick skips from 10
  // add up to 20 and do not both land on 15.
  setTime(target);
}

// Limits are left to seek(): skipping back from 2 asks for -3 and lands on 0.
void LibraryRecordingDetailModel::skip(bool forward) {
  seek(forward ? time_.get() + skipSeconds : time_.get() - skipSeconds);
}

void LibraryRecordingDetailModel::togglePlay() {
  if (playbackFailed_.get()) return;
  if (isPlaying_.get()) {
    playback_->pause();
    return;
  }
  // Within 0.05 of the end, play starts over: at 59.96 of 60 it first seeks to 0. `isPlaying_` is
  // not touched here; it changes when the playback reports it.
  if (duration_.get() > 0 && time_.get() >= duration_.get() - 0.05) seek(0);
  playback_->play();
}

std::optional<double> LibraryRecordingDetailModel::timelinePlace(double seconds) const {
  const double length = duration_.get();
  if (!std::isfinite(length) || length <= 0 || !TranscriptLayout::isMoment(seconds)) return std::nullopt;
  // Second 30 of 120 gives 0.25; a second beyond the end is held at 1.0.
  return std::min(seconds / length, 1.0);
}

void LibraryRecordingDetailModel::seekToWord(std::int64_t word) {
  if (!isIndexWithin(word, words_.get().size())) return;
  follows_.set(true);
  seek(words_.get()[static_cast<std::size_t>(word)].start);
}

void LibraryRecordingDetailModel::seekToLine(std::int64_t line) {
  if (!isIndexWithin(line, lines_.get().size())) return;
  // Goes through the line's first word, so following and seeking are handled in one place.
  seekToWord(static_cast<std::int64_t>(lines_.get()[static_cast<std::size_t>(line)].firstWord));
}

void LibraryRecordingDetailModel::seekToShown(std::int64_t shown) {
  if (!isIndexWithin(shown, shown_.get().size())) return;
  follows_.set(true);
  seek(shown_.get()[static_cast<std::size_t>(shown)].start);
}

void LibraryRecordingDetailModel::personScrolled() { follows_.set(false); }

void LibraryRecordingDetailModel::followPlayback() {
  follows_.set(true);
  cursor_.set(std::nullopt);
}

std::optional<std::size_t> LibraryRecordingDetailModel::moveCursor(std::int64_t step) {
  const std::size_t count = paneLineCount();
  if (count == 0) return std::nullopt;
  const std::optional<std::size_t> base = cursor_.get() ? cursor_.get() : paneCurrentLine();
  // With neither a cursor nor a current line, a step up enters at the last line and any other step
  // at the first.
  std::size_t moved = step < 0 ? count - 1 : 0;
  if (base) {
    // The base may lie beyond the end if the list became shorter since the cursor was set. With 10
    // lines and a base of 8, a step of 5 gives 9, and a step of -8 gives 0.
    const auto from = static_cast<std::int64_t>(std::min(*base, count - 1));
    const auto last = static_cast<std::int64_t>(count) - 1;
    // Clamped by comparing, so that no step overflows.
    moved = static_cast<std::size_t>(step >= last - from ? last : step <= -from ? 0 : from + step);
  }
  cursor_.set(moved);
  // Following is switched off so that playback does not pull the list away from the cursor.
  follows_.set(false);
  return moved;
}

void LibraryRecordingDetailModel::activateCursor() {
  const std::optional<std::size_t> at = cursor_.get();
  if (!at) return;
  if (pane_.get() == LibraryRecordingPane::screenText) {
    seekToShown(static_cast<std::int64_t>(*at));
  } else {
    seekToLine(static_cast<std::int64_t>(*at));
  }
  // With the cursor gone, the next moveCursor() starts from the line current at that time.
  cursor_.set(std::nullopt);
}

LibraryReadingState LibraryRecordingDetailModel::paneState() const {
  return pane_.get() == LibraryRecordingPane::screenText ? screenTextState_.get() : transcriptState_.get();
}

std::size_t LibraryRecordingDetailModel::paneLineCount() const {
  return pane_.get() == LibraryRecordingPane::screenText ? shown_.get().size() : lines_.get().size();
}

std::optional<std::size_t> LibraryRecordingDetailModel::paneCurrentLine() const {
  return pane_.get() == LibraryRecordingPane::screenText ? currentShown_.get() : currentLine_.get();
}

std::optional<std::string> LibraryRecordingDetailModel::paneOutput() const {
  if (paneState() != LibraryReadingState::ready) return std::nullopt;
  if (pane_.get() == LibraryRecordingPane::screenText) {
    return LibraryTextOutput::screenText(labels_.screenText, shown_.get());
  }
  return LibraryTextOutput::transcript(labels_.transcript, words_.get(), lines_.get());
}

void LibraryRecordingDetailModel::copyPane() {
  const std::optional<std::string> output = paneOutput();
  if (!output) return;
  const bool written = pasteboard_->write({PasteboardText{*output}});
  notice_.set(written ? LibraryRecordingNotice::copied : LibraryRecordingNotice::copyFailed);
}

Task<void> LibraryRecordingDetailModel::savePane() {
  const std::shared_ptr<LibraryRecordingDetailModel> self = shared_from_this();
  // Text, name and pane are read before the wait, so switching panes while the save is under way
  // does not change what is saved.
  std::optional<std::string> output = self->paneOutput();
  if (!output) co_return;
  const std::string suggested = self->labels_.fileName(self->item_.get().fileURL.stem().string(), self->pane_.get());
  Task<LibraryTextSaveOutcome> saving = self->saver_->save(std::move(*output), suggested);
  const LibraryTextSaveOutcome outcome = co_await std::move(saving);
  // Any other outcome leaves the notice as it was.
  if (outcome == LibraryTextSaveOutcome::saved) self->notice_.set(LibraryRecordingNotice::saved);
  if (outcome == LibraryTextSaveOutcome::failed) self->notice_.set(LibraryRecordingNotice::saveFailed);
}

Task<void> LibraryRecordingDetailModel::update(LibraryItem changed) {
  const std::shared_ptr<LibraryRecordingDetailModel> self = shared_from_this();
  // The id is compared before the item is moved from, and set() reports whether the value really
  // changed, so an identical item causes no new load.
  if (changed.id != self->item_.get().id || !self->item_.set(std::move(changed))) co_return;
  // Fills in only an unknown duration; a length already reported by the playback is kept.
  if (const std::optional<double> known = recordingKnownDuration(self->item_.get());
      known && self->duration_.get() <= 0) {
    self->duration_.set(*known);
  }
  Task<void> loading = self->load();
  co_await std::move(loading);
}

Task<void> LibraryRecordingDetailModel::tryAgain() {
  // After the wait nothing of the model is used, so the task keeps only the retrier alive.
  const std::shared_ptr<LibraryReadingRetrying> retrier = retrier_;
  Task<void> asking = retrier->readMissingAgain();
  co_await std::move(asking);
}

// Dropping the wish to play and cancelling the listener come first, so that events caused by
// pausing and unloading are not handled. For that reason `isPlaying_` is cleared by hand at the
// end.
void LibraryRecordingDetailModel::stop() {
  playsWhenReady_ = false;
  if (listening_) listening_->cancel();
  listening_.reset();
  playback_->pause();
  playback_->unload();
  isPlaying_.set(false);
}

}  // namespace quorvel
