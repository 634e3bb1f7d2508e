/*
 * Checks which string and arguments the library detail's texts ask for, and the number formatting
 * beneath them. A table registered while globals are initialised pairs getters with their string
 * table, key and arguments. The tests below cover what it cannot hold: states without a sentence,
 * language names, and clock and percent values at the limits of a double.
 */
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"

#include <gtest/gtest.h>

#include <limits>

#include "../Texts/GetterCalls.h"
#include "ProductUI/Models/Detail/LibraryDetailNotice.h"
#include "ProductUI/Models/Detail/LibraryReadingState.h"
#include "ProductUI/Models/Detail/LibraryRecordingPane.h"
#include "ProductUI/Models/Detail/LibraryShotTextState.h"
#include "ProductUI/Models/Detail/PictureFitting.h"
#include "ProductUI/Models/Detail/PictureZoom.h"
#include "ProductUI/Models/Detail/SpeechAssetPhase.h"
#include "ProductUI/Models/Detail/TranscriptLayout.h"
#include "ProductUI/Models/Texts/LocaleNames.h"
#include "../EdgeNumbers.h"

namespace quorvel {
namespace {

namespace L = L10n::Library;
using I = std::int64_t;
using S = std::string;
using Pane = LibraryRecordingPane;
using Reading = LibraryReadingState;
using EdgeNumbers::infinity;
using EdgeNumbers::nan;

const bool libraryDetailCallsAdded = GetterCalls::add({
    {L::detailBack(), "Library", "library.detail.back"},
    {L::detailBackHelp(), "Capture", "capture.help.withKey %@ %@", {S("Back"), S("Esc")}},
    {L::playerFailed(), "Library", "library.detail.player.failed"},
    {L::pictureUnreadable(), "Library", "library.detail.unreadable"},
    {L::machineTextLabel(), "Library", "library.machineText.label"},
    {L::paneLabel(), "Library", "library.detail.pane.label"},
    {L::pane(Pane::transcript), "Library", "library.detail.pane.transcript"},
    {L::pane(Pane::screenText), "Library", "library.detail.pane.screenText"},
    {L::paneList(Pane::transcript), "Library", "library.detail.list.transcript"},
    {L::paneList(Pane::screenText), "Library", "library.detail.list.screenText"},
    {L::paneMachineLabel(Pane::transcript), "Localizable", "transcript.machineLabel"},
    {L::paneMachineLabel(Pane::screenText), "Library", "library.machineText.label"},
    {*L::paneSentence(Reading::nothingFound, Pane::transcript), "Library", "library.detail.transcript.none"},
    {*L::paneSentence(Reading::nothingFound, Pane::screenText), "Library", "library.detail.screenText.none"},
    {*L::paneSentence(Reading::reading, Pane::transcript), "Library", "library.detail.transcript.reading"},
    {*L::paneSentence(Reading::reading, Pane::screenText), "Library", "library.detail.screenText.reading"},
    {*L::paneSentence(Reading::off, Pane::transcript), "Library", "library.detail.transcript.off"},
    {*L::paneSentence(Reading::off, Pane::screenText), "Library", "library.detail.screenText.off"},
    {*L::paneSentence(Reading::failed, Pane::transcript), "Library", "library.detail.transcript.failed"},
    {*L::paneSentence(Reading::failed, Pane::screenText), "Library", "library.detail.screenText.failed"},
    {*L::paneSentence(Reading::languageNotSupported, Pane::transcript), "Localizable",
     "transcription.unavailable.language"},
    {*L::paneSentence(Reading::languageNotSupported, Pane::screenText), "Localizable",
     "transcription.unavailable.language"},
    {*L::paneSentence(Reading::speechFilesMissing, Pane::screenText), "Library",
     "library.transcript.unavailable.speechFiles"},
    {*L::paneSentence(Reading::notRead, Pane::transcript), "Library", "library.detail.transcript.notRead"},
    {*L::paneSentence(Reading::notRead, Pane::screenText), "Library", "library.detail.screenText.notRead"},
    {L::copyPane(Pane::transcript), "Library", "library.detail.copy.transcript"},
    {L::copyPane(Pane::screenText), "Library", "library.detail.copy.screenText"},
    {L::savePane(Pane::transcript), "Library", "library.detail.save.transcript"},
    {L::savePane(Pane::screenText), "Library", "library.detail.save.screenText"},
    {L::savedFileName("Recording 1", Pane::transcript),
     "Library",
     "library.detail.fileName.transcript %@",
     {S("Recording 1")}},
    {L::savedFileName("../x", Pane::screenText), "Library", "library.detail.fileName.screenText %@", {S("../x")}},
    {L::detailNotice(LibraryRecordingNotice::copied), "Library", "library.detail.notice.textCopied"},
    {L::detailNotice(LibraryRecordingNotice::copyFailed), "Library", "library.detail.notice.copyFailed"},
    {L::detailNotice(LibraryRecordingNotice::saved), "Library", "library.detail.notice.saved"},
    {L::detailNotice(LibraryRecordingNotice::saveFailed), "Library", "library.detail.notice.saveFailed"},
    {L::followPlayback(), "Library", "library.detail.follow"},
    {L::playPause(true), "Library", "library.detail.pause"},
    {L::playPause(false), "Library", "library.detail.play"},
    {L::playPauseHelp(true), "Capture", "capture.help.withKey %@ %@", {S("Pause"), S("Space")}},
    {L::position(), "Library", "library.detail.position"},
    {L::position(-3, nan), "Library", "library.detail.position.value %@ %@", {S("00:00"), S("00:00")}},
    {L::position(3725.9, 400000), "Library", "library.detail.position.value %@ %@", {S("1:02:05"), S("99:59:59")}},
    {L::saidLine("hello there", 61), "Library", "library.detail.line.said %@ %@", {S("01:01"), S("hello there")}},
    {L::saidAt(infinity), "Library", "library.detail.saidAt %@", {S("00:00")}},
    {L::shownLine("Total", 59.999), "Library", "library.detail.line.shown %@ %@", {S("00:59"), S("Total")}},
    {L::shownAt(1e300), "Library", "library.detail.shownAt %@", {S("99:59:59")}},
    {L::seriesPicture(3, 10), "Library", "library.series.picture %lld %lld", {I{3}, I{10}}},
    {L::seriesPrevious(), "Library", "library.series.previous"},
    {L::seriesNext(), "Library", "library.series.next"},
    {L::seriesCopy(), "Library", "library.series.copy"},
    {L::seriesShowInFinder(), "Library", "library.series.showInFinder"},
    {L::seriesNoText(), "Library", "library.series.noText"},
    {L::detailNotice(LibrarySeriesNotice::copied), "Library", "library.notice.copied.one"},
    {L::detailNotice(LibrarySeriesNotice::copyFailed), "Library", "library.series.copyFailed"},
    {L::detailNotice(LibrarySeriesNotice::revealFailed), "Library", "library.series.revealFailed"},
    {L::zoomLabel(), "Library", "library.detail.zoom.label"},
    {L::zoomOut(), "Library", "library.detail.zoomOut"},
    {L::zoomIn(), "Library", "library.detail.zoomIn"},
    {L::zoomToFit(), "Library", "library.detail.zoomToFit"},
    {L::zoomToActualSize(), "Library", "library.detail.zoomActual"},
    {L::zoom(PictureZoom::fit(), 3), "Library", "library.detail.zoom.fit"},
    {L::zoom(PictureZoom::by(2), 0.125), "Library", "library.detail.zoom.percent %lld", {I{13}}},
    {L::zoom(PictureZoom::by(2), nan), "Library", "library.detail.zoom.percent %lld", {I{100}}},
    {L::zoom(PictureZoom::by(2), 1e300),
     "Library",
     "library.detail.zoom.percent %lld",
     {std::numeric_limits<I>::max()}},
    {L::highlightWords(), "Library", "library.detail.words"},
    {L::shotTextTitle(), "Library", "library.detail.text.title"},
    {L::copyText(), "Library", "library.detail.text.copy"},
    {*L::shotText(LibraryShotTextState::nothingFound), "Library", "library.detail.text.none"},
    {*L::shotText(LibraryShotTextState::reading), "Library", "library.detail.text.reading"},
    {*L::shotText(LibraryShotTextState::off), "Library", "library.detail.text.off"},
    {*L::shotText(LibraryShotTextState::failed), "Library", "library.detail.text.failed"},
    {*L::shotText(LibraryShotTextState::notRead), "Library", "library.detail.text.notRead"},
    {L::detailNotice(LibraryShotNotice::copied), "Library", "library.detail.notice.textCopied"},
    {L::detailNotice(LibraryShotNotice::copyFailed), "Library", "library.detail.notice.copyFailed"},
    {L::speechTitle(), "Library", "library.speech.title"},
    {L::speechWhat("German"), "Library", "library.speech.what %@", {S("German")}},
    {L::speechFrom(), "Library", "library.speech.from"},
    {L::speechPrivate(), "Library", "library.speech.private"},
    {L::speechProgress(), "Library", "library.speech.progress"},
    {L::speechButton(), "Library", "library.speech.button"},
    {L::speechCheckAgain(), "Library", "library.speech.checkAgain"},
    {*L::speechSentence(SpeechAssetPhase::installing(std::nullopt)), "Library", "library.speech.installing.unknown"},
    {*L::speechSentence(SpeechAssetPhase::installing(nan)), "Library", "library.speech.installing.unknown"},
    {*L::speechSentence(SpeechAssetPhase::installing(1.7)), "Library", "library.speech.installing %lld", {I{100}}},
    {*L::speechSentence(SpeechAssetPhase::installing(infinity)), "Library", "library.speech.installing %lld", {I{100}}},
    {*L::speechSentence(SpeechAssetPhase::installing(-0.2)), "Library", "library.speech.installing %lld", {I{0}}},
    {*L::speechSentence(SpeechAssetPhase::installing(0.999)), "Library", "library.speech.installing %lld", {I{99}}},
    {*L::speechSentence(SpeechAssetPhase::failed(0)), "Library", "library.speech.failed.plain"},
    {*L::speechSentence(SpeechAssetPhase::failed(-7)), "Library", "library.speech.failed %lld", {I{-7}}},
    {*L::speechSentence(SpeechAssetPhase::of(SpeechAssetPhase::Kind::installed)), "Library",
     "library.speech.installed"},
    {*L::speechSentence(SpeechAssetPhase::of(SpeechAssetPhase::Kind::notSupported)), "Localizable",
     "transcription.unavailable.language"},
});

// An empty optional, not an empty string, tells the caller that there is no sentence to show.
// These states are checked here because dereferencing them in the table above would be undefined.
TEST(LibraryDetailTexts, ShowNoSentenceWhileTextLoadsOrShows) {
  EXPECT_EQ(L::paneSentence(Reading::ready, Pane::transcript), std::nullopt);
  // Loading differs from reading: reading has a sentence of its own in the table, while loading
  // stays silent.
  EXPECT_EQ(L::paneSentence(Reading::loading, Pane::screenText), std::nullopt);
  EXPECT_EQ(L::shotText(LibraryShotTextState::found), std::nullopt);
  EXPECT_EQ(L::shotText(LibraryShotTextState::loading), std::nullopt);
  EXPECT_EQ(L::speechSentence(SpeechAssetPhase::of(SpeechAssetPhase::Kind::checking)), std::nullopt);
  // The missing phase is explained by the title and the other speech texts, so it has no status
  // sentence either.
  EXPECT_EQ(L::speechSentence(SpeechAssetPhase::of(SpeechAssetPhase::Kind::missing)), std::nullopt);
}

TEST(LibraryDetailTexts, NameLanguagesInTheGivenLocale) {
  // The region is part of the name, and the second argument sets the language of the answer, so
  // the result does not depend on the machine's locale.
  EXPECT_EQ(L::languageName(S("de-DE"), "en"), "German (Germany)");
  // An identifier with no known name comes back as it is, so a caller has something to show.
  EXPECT_EQ(L::languageName(S("zz-Qqqq"), "en"), "zz-Qqqq");
  // With no language given, the current locale's identifier is used. The expected value is
  // computed the same way because it differs between machines.
  EXPECT_EQ(L::languageName(std::nullopt, "en"), L::languageName(LocaleNames::currentIdentifier(), "en"));
}

// Converting a double to an integer is undefined in C++ when the value is NaN or does not fit, so
// these cases must be caught before the conversion.
TEST(DetailNumbers, StayDefinedAtEveryEdge) {
  // Seconds are cut, not rounded: 3599.999 stays at 59:59 and 75.9 gives 01:15. The hour appears
  // from 3600 on, without a leading zero. NaN, negative infinity and the smallest positive double,
  // 5e-324, give 00:00, while finite values beyond the range stop at 99:59:59.
  const std::vector<std::pair<double, std::string>> clocks{
      {0, "00:00"},        {-0.0, "00:00"},   {nan, "00:00"},         {-infinity, "00:00"}, {5e-324, "00:00"},
      {3599.999, "59:59"}, {3600, "1:00:00"}, {359999.5, "99:59:59"}, {1e300, "99:59:59"},  {75.9, "01:15"},
  };
  // The input is added to the message because a loop over a table would otherwise not tell which
  // row failed.
  for (const auto& [seconds, expected] : clocks) EXPECT_EQ(TranscriptLayout::clock(seconds), expected) << seconds;
  // Percents round to the nearest whole number with halves away from zero, so -0.125 is -12.5 and
  // becomes -13. Factors that are not finite fall back to 100, the actual size, and not to a
  // limit. A finite factor that is too large, such as 1e300, stops at the largest 64-bit integer.
  const std::vector<std::pair<double, I>> percents{
      {0, 0},      {-0.0, 0},  {nan, 100},    {infinity, 100}, {-infinity, 100},
      {5e-324, 0}, {1.5, 150}, {1.0 / 3, 33}, {-0.125, -13},   {1e300, std::numeric_limits<I>::max()},
  };
  for (const auto& [factor, expected] : percents) EXPECT_EQ(PictureFitting::percent(factor), expected) << factor;
}

}  // namespace
}  // namespace quorvel
