/*
 * Turns the states, notices, panes and numbers of the detail views into table entries: a function
 * picks the key and passes the arguments, and the table does the wording. An empty optional tells
 * the caller that there is no sentence to show. Results are LocalizedText values that can still be
 * put into a locale, except from languageName and searchRowLabel, which take the locale and return
 * plain strings. Search rows borrow the recording's saidAt and shownAt, so a change to those shows
 * in both places.
 */
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"

#include <algorithm>
#include <cmath>

#include "CaptureBar/Keys/KeyName.h"
#include "ProductUI/Models/Detail/LibraryDetailNotice.h"
#include "ProductUI/Models/Detail/LibraryReadingState.h"
#include "ProductUI/Models/Detail/LibraryRecordingPane.h"
#include "ProductUI/Models/Detail/LibraryShotTextState.h"
#include "ProductUI/Models/Detail/PictureFitting.h"
#include "ProductUI/Models/Detail/PictureZoom.h"
#include "ProductUI/Models/Detail/SpeechAssetPhase.h"
#include "ProductUI/Models/Detail/TranscriptLayout.h"
#include "ProductUI/Models/Search/LibrarySearchLabel.h"
#include "ProductUI/Models/Search/LibrarySearchResults.h"
#include "ProductUI/Models/Search/LibrarySearchTexts.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Models/Texts/LibraryTableText.h"
#include "ProductUI/Models/Texts/LocaleNames.h"
#include "ProductUI/Models/Texts/TranscriptionTexts.h"
#include "ProductUI/Models/Texts/WholeNumber.h"

namespace quorvel::L10n::Library {

namespace {

// Every pane that is not the screen text reads as the transcript.
std::string_view byPane(LibraryRecordingPane pane, std::string_view transcript, std::string_view screenText) {
  // The result is a view of one of the two arguments, so they must outlive its use; the callers
  // here pass string literals.
  return pane == LibraryRecordingPane::screenText ? screenText : transcript;
}

}  // namespace

LocalizedText detailBack() { return text("library.detail.back"); }
// Built from the button's own text, so label and help stay in step when the entry changes.
LocalizedText detailBackHelp() { return Capture::withKey(detailBack(), Capture::escapeKey().resolved()); }
LocalizedText playerFailed() { return text("library.detail.player.failed"); }
LocalizedText pictureUnreadable() { return text("library.detail.unreadable"); }
LocalizedText machineTextLabel() { return text("library.machineText.label"); }

LocalizedText paneLabel() { return text("library.detail.pane.label"); }
LocalizedText pane(LibraryRecordingPane pane) {
  return text(byPane(pane, "library.detail.pane.transcript", "library.detail.pane.screenText"));
}
LocalizedText paneList(LibraryRecordingPane pane) {
  return text(byPane(pane, "library.detail.list.transcript", "library.detail.list.screenText"));
}
LocalizedText paneMachineLabel(LibraryRecordingPane pane) {
  // searchLabel gives the same label for read text, so a search result and this pane name their
  // source alike.
  if (pane == LibraryRecordingPane::screenText) return machineTextLabel();
  return Transcription::machineLabel();
}

std::optional<LocalizedText> paneSentence(LibraryReadingState state, LibraryRecordingPane pane) {
  switch (state) {
    case LibraryReadingState::loading:
    case LibraryReadingState::ready:
      return std::nullopt;
    case LibraryReadingState::nothingFound:
      return text(byPane(pane, "library.detail.transcript.none", "library.detail.screenText.none"));
    case LibraryReadingState::reading:
      return text(byPane(pane, "library.detail.transcript.reading", "library.detail.screenText.reading"));
    case LibraryReadingState::off:
      return text(byPane(pane, "library.detail.transcript.off", "library.detail.screenText.off"));
    case LibraryReadingState::failed:
      return text(byPane(pane, "library.detail.transcript.failed", "library.detail.screenText.failed"));
    case LibraryReadingState::languageNotSupported:
      // This state and the next ignore the pane: the sentence is about speech even when the screen
      // text is asked for.
      return Transcription::languageUnavailable();
    case LibraryReadingState::speechFilesMissing:
      return speechFilesMissing();
    case LibraryReadingState::notRead:
      return text(byPane(pane, "library.detail.transcript.notRead", "library.detail.screenText.notRead"));
  }
  // Reached only by a state without a case above, which then shows no sentence.
  return std::nullopt;
}

LocalizedText copyPane(LibraryRecordingPane pane) {
  return text(byPane(pane, "library.detail.copy.transcript", "library.detail.copy.screenText"));
}
LocalizedText savePane(LibraryRecordingPane pane) {
  return text(byPane(pane, "library.detail.save.transcript", "library.detail.save.screenText"));
}
LocalizedText savedFileName(const std::string& recording, LibraryRecordingPane pane) {
  return text(byPane(pane, "library.detail.fileName.transcript", "library.detail.fileName.screenText"), {recording});
}
LocalizedText detailNotice(LibraryRecordingNotice notice) {
  switch (notice) {
    case LibraryRecordingNotice::copied:
      return text("library.detail.notice.textCopied");
    case LibraryRecordingNotice::copyFailed:
      return text("library.detail.notice.copyFailed");
    case LibraryRecordingNotice::saved:
      return text("library.detail.notice.saved");
    case LibraryRecordingNotice::saveFailed:
      return text("library.detail.notice.saveFailed");
  }
  // A value without a case is worded as a failure, so that it cannot claim a success.
  return text("library.detail.notice.copyFailed");
}
LocalizedText followPlayback() { return text("library.detail.follow"); }
LocalizedText playPause(bool isPlaying) { return text(isPlaying ? "library.detail.pause" : "library.detail.play"); }
LocalizedText playPauseHelp(bool isPlaying) {
  // Follows the same flag as the button's text, so both switch together between play and pause.
  return Capture::withKey(playPause(isPlaying), Capture::keyName(NamedKey::space));
}
LocalizedText position() { return text("library.detail.position"); }
// Both times go through the clock that also words the transcript's lines, so a position and a line
// at the same second read alike.
LocalizedText position(double seconds, double duration) {
  return text("library.detail.position.value", {TranscriptLayout::clock(seconds), TranscriptLayout::clock(duration)});
}
// The entry takes the time first and the words second, the reverse of the parameters; swapping
// them here would swap them in the sentence. shownLine keeps the same order.
LocalizedText saidLine(const std::string& words, double second) {
  return text("library.detail.line.said", {TranscriptLayout::clock(second), words});
}
LocalizedText saidAt(double second) { return text("library.detail.saidAt", {TranscriptLayout::clock(second)}); }
LocalizedText shownLine(const std::string& line, double second) {
  return text("library.detail.line.shown", {TranscriptLayout::clock(second), line});
}
LocalizedText shownAt(double second) { return text("library.detail.shownAt", {TranscriptLayout::clock(second)}); }

// Both numbers go in unchanged, so the caller counts from 1: an index of 0 would be shown as
// picture 0.
LocalizedText seriesPicture(std::int64_t number, std::int64_t of) {
  return text("library.series.picture", {number, of});
}
LocalizedText seriesPrevious() { return text("library.series.previous"); }
LocalizedText seriesNext() { return text("library.series.next"); }
LocalizedText seriesCopy() { return text("library.series.copy"); }
LocalizedText seriesShowInFinder() { return text("library.series.showInFinder"); }
LocalizedText seriesNoText() { return text("library.series.noText"); }
LocalizedText detailNotice(LibrarySeriesNotice notice) {
  switch (notice) {
    case LibrarySeriesNotice::copied:
      // Not the key that the recording and shot notices use for a copy, so changing theirs leaves
      // this sentence as it is.
      return text("library.notice.copied.one");
    case LibrarySeriesNotice::copyFailed:
      return text("library.series.copyFailed");
    case LibrarySeriesNotice::revealFailed:
      return text("library.series.revealFailed");
  }
  return text("library.series.copyFailed");
}

LocalizedText zoomLabel() { return text("library.detail.zoom.label"); }
LocalizedText zoomOut() { return text("library.detail.zoomOut"); }
LocalizedText zoomIn() { return text("library.detail.zoomIn"); }
LocalizedText zoomToFit() { return text("library.detail.zoomToFit"); }
LocalizedText zoomToActualSize() { return text("library.detail.zoomActual"); }
LocalizedText zoom(const PictureZoom& zoom, double factor) {
  // Without a factor of its own the zoom means fit, and the factor in effect is not shown: a
  // picture fitted at 0.5 gets the fit text, not a percent.
  if (!zoom.factor) return text("library.detail.zoom.fit");
  return text("library.detail.zoom.percent", {PictureFitting::percent(factor)});
}
LocalizedText highlightWords() { return text("library.detail.words"); }
LocalizedText shotTextTitle() { return text("library.detail.text.title"); }
LocalizedText copyText() { return text("library.detail.text.copy"); }
std::optional<LocalizedText> shotText(LibraryShotTextState state) {
  switch (state) {
    case LibraryShotTextState::loading:
    case LibraryShotTextState::found:
      // The text area speaks for itself in these two states; the others each have a sentence.
      return std::nullopt;
    case LibraryShotTextState::nothingFound:
      return text("library.detail.text.none");
    case LibraryShotTextState::reading:
      return text("library.detail.text.reading");
    case LibraryShotTextState::off:
      return text("library.detail.text.off");
    case LibraryShotTextState::failed:
      return text("library.detail.text.failed");
    case LibraryShotTextState::notRead:
      return text("library.detail.text.notRead");
  }
  return std::nullopt;
}
LocalizedText detailNotice(LibraryShotNotice notice) {
  // Anything other than copied counts as a failed copy.
  return text(notice == LibraryShotNotice::copied ? "library.detail.notice.textCopied"
                                                  : "library.detail.notice.copyFailed");
}

LocalizedText speechTitle() { return text("library.speech.title"); }
LocalizedText speechWhat(const std::string& language) { return text("library.speech.what", {language}); }
std::string languageName(const std::optional<std::string>& identifier, const std::string& locale) {
  // The identifier decides which language is named, the locale in which language the name is
  // written: "de" with locale "en" asks for the English name of German.
  return LocaleNames::displayName(identifier.value_or(LocaleNames::currentIdentifier()), locale);
}
LocalizedText speechFrom() { return text("library.speech.from"); }
LocalizedText speechPrivate() { return text("library.speech.private"); }
LocalizedText speechProgress() { return text("library.speech.progress"); }
LocalizedText speechButton() { return text("library.speech.button"); }
LocalizedText speechCheckAgain() { return text("library.speech.checkAgain"); }

std::optional<LocalizedText> speechSentence(const SpeechAssetPhase& phase) {
  using Kind = SpeechAssetPhase::Kind;
  switch (phase.kind) {
    case Kind::installing: {
      // A fraction that is no number says as little as none.
      if (!phase.fraction || std::isnan(*phase.fraction)) return text("library.speech.installing.unknown");
      // The result below is dereferenced without a check, so the number has to be convertible: NaN
      // was turned away above, and a fraction of 1.7 or -0.2 becomes 1 or 0 here.
      const double fraction = std::clamp(*phase.fraction, 0.0, 1.0);
      // Rounding down keeps 100 for a fraction that has reached 1: 0.999 gives 99.
      return text("library.speech.installing", {*WholeNumber::of(fraction * 100, WholeNumber::Rounding::down)});
    }
    case Kind::failed:
      // Code 0 carries nothing worth showing, so the sentence leaves the number out.
      if (phase.code == 0) return text("library.speech.failed.plain");
      return text("library.speech.failed", {phase.code});
    case Kind::checking:
    case Kind::missing:
      return std::nullopt;
    case Kind::installed:
      return text("library.speech.installed");
    case Kind::notSupported:
      // The same sentence as a recording's pane gives for an unsupported language, so the
      // explainer and the pane agree.
      return Transcription::languageUnavailable();
  }
  return std::nullopt;
}

// Built from the inside out: the place, then the place with the words, then that with the item's
// title. Each step is resolved in the given locale because it becomes a plain string argument of
// the next; a step without inLocale could mix two languages in one label.
std::string searchRowLabel(const LibrarySearchRow& row, const Calendar& calendar, const std::string& locale) {
  std::string place = searchPlace(row).inLocale(locale).resolved();
  std::string words;
  // Joined with single spaces and none in front: "red" and "door" give "red door". No words leave
  // the string empty, and the next step is skipped.
  for (std::size_t index = 0; index < row.words.size(); ++index) words += (index == 0 ? "" : " ") + row.words[index];
  if (!words.empty()) place = text("library.search.place", {place, words}).inLocale(locale).resolved();
  const auto title = searchItemTitle(row.item, calendar, locale);
  return text("library.search.row.label", {place, title}).inLocale(locale).resolved();
}

// A spoken or shown row without a second cannot name a moment, so it leaves the switch and gets
// the general sentence, as text found in a screenshot does.
LocalizedText searchPlace(const LibrarySearchRow& row) {
  switch (row.source) {
    case SearchSource::spoken:
      if (row.second) return saidAt(*row.second);
      break;
    case SearchSource::shown:
      if (row.second) return shownAt(*row.second);
      break;
    case SearchSource::series:
      // At least 1, so a row whose count comes out as 0 is not worded as found in no screenshots.
      // The explicit type lets the literal and the count be compared as one type.
      return seriesFound(std::max<std::int64_t>(1, LibrarySearchResults::screenshotsFound(row)));
    case SearchSource::shotText:
      break;
  }
  return text("library.search.inText");
}

LocalizedText searchLabel(LibrarySearchLabel label) {
  // Any other label falls to the transcript's, the same default that byPane has.
  if (label == LibrarySearchLabel::readText) return machineTextLabel();
  return Transcription::machineLabel();
}

}  // namespace quorvel::L10n::Library
