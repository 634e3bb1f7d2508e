/*
 * Lists the capture texts with the table, key and arguments expected of each getter call, and
 * tests separately what such a row cannot show. The rows are handed to GetterCalls::add during
 * static initialisation, before gtest runs a test. Getters that return a plain string have no key
 * left to compare, so their inner texts are built by a small helper and their results are checked
 * as strings. The last test adds a French table to see which parts of a nested text follow a
 * change of locale.
 */
#include "ProductUI/Models/Texts/CaptureTexts.h"

#include <gtest/gtest.h>

#include "CaptureBar/Bar/CaptureActivity.h"
#include "CaptureBar/Choices/CaptureEntry.h"
#include "CaptureBar/Keys/HotKeyError.h"
#include "CaptureBar/Keys/KeyName.h"
#include "CaptureBar/Series/SeriesInterval.h"
#include "CaptureBar/Settings/CaptureOptions.h"
#include "CaptureBar/Shots/ShotError.h"
#include "CaptureBar/Shots/ShotPreviewNotice.h"
#include "GetterCalls.h"
#include "ProductUI/Models/Texts/TextTables.h"

namespace quorvel {
namespace {

namespace C = L10n::Capture;
using I = std::int64_t;
using S = std::string;

// Texts resolved inside getters that answer with a plain string.
LocalizedText inner(std::string_view key, std::vector<TextArgument> arguments = {}) {
  // The key is given without placeholders, while the rows that use this expect them at the end,
  // one for each argument: "capture.key.function" with the integer 5 is expected as
  // "capture.key.function %lld". With no arguments the key stays as it is, as for
  // "capture.key.space". These rows therefore check the table entries themselves; that keyName
  // picks the right one is left to NameKeysForThisDesktop.
  return LocalizedText::make("Capture", key, std::move(arguments));
}

// Several inputs may share a key, and the rows pin that down. An idle activity is worded like a
// running series, and an unknown shortcut holder such as "other" like an unavailable shortcut.
// SelfTimer::off shows the plain timer label but is spoken as "off", with the same key as
// state(false). failureReason gives the same encoding key for a ShotError as for the
// ScreenshotError overload. Nested texts appear as finished strings, such as "Screen" in
// recordModeSpoken, so those rows need English wording at initialisation. The failureCopied row
// dereferences its result, so that call must return a value.
const bool captureCallsAdded = GetterCalls::add({
    {C::entry(ShotMode::area), "Capture", "capture.entry.area"},
    {C::entry(ShotMode::window), "Capture", "capture.entry.window"},
    {C::entry(ShotMode::fullScreen), "Capture", "capture.entry.fullScreen"},
    {C::record(), "Capture", "capture.entry.record"},
    {C::recordMode(RecordMode::app), "Capture", "capture.record.app"},
    {C::recordMode(RecordMode::area), "Capture", "capture.record.area"},
    {C::recordMode(RecordMode::screen), "Capture", "capture.record.screen"},
    {C::recordModeSpoken(RecordMode::screen), "Capture", "capture.record.spoken %@", {S("Screen")}},
    {C::seriesHint(ShotMode::area), "Capture", "capture.hint.series.area"},
    {C::seriesHint(ShotMode::window), "Capture", "capture.hint.series.window"},
    {C::seriesHint(ShotMode::fullScreen), "Capture", "capture.hint.series.fullScreen"},
    {C::capture(), "Capture", "capture.action.capture"},
    {C::startRecording(), "Capture", "capture.action.record"},
    {C::startSeries(), "Capture", "capture.action.series"},
    {C::close(), "Capture", "capture.action.close"},
    {C::hint(CaptureEntry::shot(ShotMode::area)), "Capture", "capture.hint.shot.area"},
    {C::hint(CaptureEntry::shot(ShotMode::window)), "Capture", "capture.hint.shot.window"},
    {C::hint(CaptureEntry::shot(ShotMode::fullScreen)), "Capture", "capture.hint.shot.fullScreen"},
    {C::hint(CaptureEntry::record(RecordMode::app)), "Capture", "capture.hint.record.app"},
    {C::hint(CaptureEntry::record(RecordMode::area)), "Capture", "capture.hint.record.area"},
    {C::hint(CaptureEntry::record(RecordMode::screen)), "Capture", "capture.hint.record.screen"},
    {C::timer(), "Capture", "capture.timer"},
    {C::timerValue(SelfTimer::off), "Capture", "capture.timer"},
    {C::timerValue(SelfTimer::fiveSeconds), "Capture", "capture.timer.seconds %lld", {I{5}}},
    {C::timerValue(SelfTimer::tenSeconds), "Capture", "capture.timer.seconds %lld", {I{10}}},
    {C::timerSpoken(SelfTimer::off), "Capture", "capture.state.off"},
    {C::timerSpoken(SelfTimer::tenSeconds), "Capture", "capture.timer.seconds.spoken %lld", {I{10}}},
    {C::timerItem(SelfTimer::off), "Capture", "capture.options.timer.none"},
    {C::timerItem(SelfTimer::fiveSeconds), "Capture", "capture.options.timer.seconds %lld", {I{5}}},
    {C::series(), "Capture", "capture.series"},
    {C::seriesValue(std::nullopt), "Capture", "capture.series"},
    {C::seriesValue(SeriesInterval::oneSecond), "Capture", "capture.series.oneSecond"},
    {C::seriesValue(SeriesInterval::threeSeconds), "Capture", "capture.series.threeSeconds"},
    {C::seriesValue(SeriesInterval::tenSeconds), "Capture", "capture.series.tenSeconds"},
    {C::seriesSpoken(std::nullopt), "Capture", "capture.series.spoken.off"},
    {C::seriesSpoken(SeriesInterval::oneSecond), "Capture", "capture.series.spoken.oneSecond"},
    {C::seriesSpoken(SeriesInterval::threeSeconds), "Capture", "capture.series.spoken.threeSeconds"},
    {C::seriesSpoken(SeriesInterval::tenSeconds), "Capture", "capture.series.spoken.tenSeconds"},
    {C::seriesItem(std::nullopt), "Capture", "capture.options.series.none"},
    {C::seriesItem(SeriesInterval::oneSecond), "Capture", "capture.options.series.oneSecond"},
    {C::seriesItem(SeriesInterval::threeSeconds), "Capture", "capture.options.series.threeSeconds"},
    {C::seriesItem(SeriesInterval::tenSeconds), "Capture", "capture.options.series.tenSeconds"},
    {C::seriesStopsAfter(24), "Capture", "capture.series.stopsAfter %lld", {I{24}}},
    {C::seriesBusy(CaptureActivity::recording), "Capture", "capture.series.busy.recording"},
    {C::seriesBusy(CaptureActivity::series), "Capture", "capture.series.busy.series"},
    {C::seriesBusy(CaptureActivity::idle), "Capture", "capture.series.busy.series"},
    {C::options(), "Capture", "capture.options"},
    {C::windowShadow(), "Capture", "capture.options.windowShadow"},
    {C::appSoundOnly(), "Capture", "capture.sound.appOnly"},
    {C::macSound(), "Capture", "capture.sound.mac"},
    {C::microphone(), "Capture", "capture.microphone"},
    {C::state(true), "Capture", "capture.state.on"},
    {C::state(false), "Capture", "capture.state.off"},
    {C::withKey(C::capture(), "Enter"), "Capture", "capture.help.withKey %@ %@", {S("Capture"), S("Enter")}},
    {C::escapeKey(), "Capture", "capture.key.escape"},
    {C::returnKey(), "Capture", "capture.key.return"},
    {inner("capture.key.function", {I{5}}), "Capture", "capture.key.function %lld", {I{5}}},
    {inner("capture.key.unknown", {I{0}}), "Capture", "capture.key.unknown %lld", {I{0}}},
    {inner("capture.key.space"), "Capture", "capture.key.space"},
    {inner("capture.key.enter"), "Capture", "capture.key.enter"},
    {inner("capture.key.tab"), "Capture", "capture.key.tab"},
    {inner("capture.key.delete"), "Capture", "capture.key.delete"},
    {inner("capture.key.forwardDelete"), "Capture", "capture.key.forwardDelete"},
    {inner("capture.key.home"), "Capture", "capture.key.home"},
    {inner("capture.key.end"), "Capture", "capture.key.end"},
    {inner("capture.key.pageUp"), "Capture", "capture.key.pageUp"},
    {inner("capture.key.pageDown"), "Capture", "capture.key.pageDown"},
    {inner("capture.key.print"), "Capture", "capture.key.print"},
    {C::menuTitle(), "Capture", "capture.menu.title"},
    {C::showBar(), "Capture", "capture.menu.showBar"},
    {C::goToPreview(), "Capture", "capture.menu.goToPreview"},
    {C::stopSeries(), "Capture", "capture.menu.stopSeries"},
    {C::countdownSpoken(0), "Capture", "capture.countdown.spoken %lld", {I{0}}},
    {C::countdownNote(), "Capture", "capture.countdown.note"},
    {C::cancel(), "Capture", "capture.action.cancel"},
    {C::explainerTitle(), "Capture", "capture.explainer.title"},
    {C::explainerBody("Q"), "Capture", "capture.explainer.body %@", {S("Q")}},
    {C::explainerAsked(""), "Capture", "capture.explainer.asked %@", {S("")}},
    {C::explainerReopen("Q"), "Capture", "capture.explainer.reopen %@", {S("Q")}},
    {C::monthlyAlertNotice("Q"), "Capture", "capture.permission.monthlyAlert %@", {S("Q")}},
    {C::explainerCheckAgain(), "Capture", "capture.explainer.checkAgain"},
    {C::explainerAllow(), "Capture", "capture.explainer.allow"},
    {C::failureTitle(ShotError::cancelled()), "Capture", "capture.failure.title.capture"},
    {C::failureTitle(ShotError::capture(ScreenshotError::emptyArea())), "Capture", "capture.failure.title.capture"},
    {C::failureTitle(ShotError::encoding(ScreenshotFormat::heic, false)), "Capture", "capture.failure.title.save"},
    {C::failureTitle(ShotError::save(ShotFileError::diskFull(), true)), "Capture", "capture.failure.title.save"},
    {C::failureReason(ShotError::capture(ScreenshotError::failed(-3))),
     "Capture",
     "capture.failure.system %lld",
     {I{-3}}},
    {C::failureReason(ShotError::encoding(ScreenshotFormat::jpeg, true)), "Capture", "capture.failure.encoding"},
    {C::failureReason(ShotError::save(ShotFileError::noFreeName(), false)), "Capture", "capture.failure.noName"},
    {C::failureReason(ShotError::cancelled()), "Capture", "capture.failure.cancelled"},
    {C::failureReason(ScreenshotError::encodingFailed(ScreenshotFormat::png)), "Capture", "capture.failure.encoding"},
    {C::failureReason(ScreenshotError::screenRecordingNotAllowed()), "Capture", "capture.failure.notAllowed"},
    {C::failureReason(ScreenshotError::targetUnavailable()), "Capture", "capture.failure.targetGone"},
    {C::failureReason(ScreenshotError::emptyArea()), "Capture", "capture.failure.emptyArea"},
    {C::failureReason(ShotFileError::folderUnavailable(2)), "Capture", "capture.failure.folder %lld", {I{2}}},
    {C::failureReason(ShotFileError::writeFailed(5)), "Capture", "capture.failure.write %lld", {I{5}}},
    {C::failureReason(ShotFileError::diskFull()), "Capture", "capture.failure.diskFull"},
    {C::failureReason(ShotFileError::folderNotWritable()), "Capture", "capture.failure.folderNotWritable"},
    {*C::failureCopied(ShotError::save(ShotFileError::diskFull(), true)), "Capture", "capture.failure.copied"},
    {C::thisWindow(), "Capture", "capture.highlight.window"},
    {C::sizeSpoken(640, 480), "Capture", "capture.size.spoken %lld %lld", {I{640}, I{480}}},
    {C::settingsShortcut(), "Capture", "capture.settings.shortcut"},
    {C::settingsShortcutHint(true), "Capture", "capture.settings.shortcut.hint.recording"},
    {C::settingsShortcutHint(false), "Capture", "capture.settings.shortcut.hint"},
    {C::settingsShortcutTyping(), "Capture", "capture.settings.shortcut.typing"},
    {C::settingsShortcutValue("Ctrl+Shift+5"), "Capture", "capture.settings.shortcut.value %@", {S("Ctrl+Shift+5")}},
    {C::settingsShortcutCancel(), "Capture", "capture.settings.shortcut.cancel"},
    {C::settingsShortcutRestore(), "Capture", "capture.settings.shortcut.restore"},
    {C::settingsShortcutRetry(), "Capture", "capture.settings.shortcut.retry"},
    {C::shortcutRefused(HotKeyError::unavailable(10)), "Capture", "capture.shortcut.unavailable"},
    {C::shortcutRefused(HotKeyError::unavailable(0)), "Capture", "capture.shortcut.unavailable"},
    {C::shortcutRefused(HotKeyError::notUsable(KeyCombination::Missing::controlOrCommand)), "Capture",
     "capture.shortcut.notUsable.controlOrSuper"},
    {C::shortcutRefused(HotKeyError::notUsable(KeyCombination::Missing::anotherModifier)), "Capture",
     "capture.shortcut.notUsable.anotherModifier"},
    {C::shortcutRefused(HotKeyError::notUsable(KeyCombination::Missing::everyModifier)), "Capture",
     "capture.shortcut.notUsable.modifiers"},
    {C::shortcutRefused(HotKeyError::heldBySystem()), "Capture", "capture.shortcut.heldBySystem"},
    {C::shortcutRefused(HotKeyError::heldByShortcut(HotKeyName::captureBar())), "Capture",
     "capture.shortcut.heldByCaptureBar"},
    {C::shortcutRefused(HotKeyError::heldByShortcut(HotKeyName::search())), "Capture", "capture.shortcut.heldBySearch"},
    {C::shortcutRefused(HotKeyError::heldByShortcut(HotKeyName{"other"})), "Capture", "capture.shortcut.unavailable"},
    {C::settingsFormat(), "Capture", "capture.settings.format"},
    {C::settingsFormatName(ScreenshotFormat::png), "Capture", "capture.settings.format.png"},
    {C::settingsFormatName(ScreenshotFormat::heic), "Capture", "capture.settings.format.heic"},
    {C::settingsFormatName(ScreenshotFormat::jpeg), "Capture", "capture.settings.format.jpeg"},
    {C::settingsWindowShadow(), "Capture", "capture.settings.windowShadow"},
    {C::settingsPreview(), "Capture", "capture.settings.preview"},
    {C::settingsPreviewChoice(PreviewAutoHide::never), "Capture", "capture.settings.preview.never"},
    {C::settingsPreviewChoice(PreviewAutoHide::fiveSeconds),
     "Capture",
     "capture.settings.preview.seconds %lld",
     {I{5}}},
    {C::settingsPreviewChoice(PreviewAutoHide::thirtySeconds),
     "Capture",
     "capture.settings.preview.seconds %lld",
     {I{30}}},
    {C::previewAnnotate(), "Capture", "capture.preview.annotate"},
    {C::previewCopy(), "Capture", "capture.preview.copy"},
    {C::previewShowInFinder(), "Capture", "capture.preview.showInFinder"},
    {C::previewDelete(), "Capture", "capture.preview.delete"},
    {C::previewDeleteHelp(), "Capture", "capture.preview.delete.help"},
    {C::previewPicture(), "Capture", "capture.preview.picture"},
    {C::previewNoPicture(), "Capture", "capture.preview.noPicture"},
    {C::previewDragHelp(), "Capture", "capture.preview.drag.help"},
    {C::previewClose(), "Capture", "capture.preview.close"},
    {C::previewSize(1920, 1080), "Capture", "capture.preview.size %lld %lld", {I{1920}, I{1080}}},
    {C::previewNotice(ShotPreviewNotice::trashFailed(ShotTrashError::failed(13))),
     "Capture",
     "capture.preview.notice.trashFailed %lld",
     {I{13}}},
    {C::previewNotice(ShotPreviewNotice::trashFailed(ShotTrashError::missing())), "Capture",
     "capture.preview.notice.trashMissing"},
    {C::previewNotice(ShotPreviewNotice::trashFailed(ShotTrashError::notPermitted())), "Capture",
     "capture.preview.notice.trashNotPermitted"},
    {C::previewNotice(ShotPreviewNotice::copied()), "Capture", "capture.preview.notice.copied"},
    {C::previewNotice(ShotPreviewNotice::copyFailed()), "Capture", "capture.preview.notice.copyFailed"},
    {C::previewNotice(ShotPreviewNotice::revealFailed()), "Capture", "capture.preview.notice.revealFailed"},
});

// failureCopied returns a line only when the error records that the picture was copied although
// something else went wrong. The flag is the second argument of ShotError::encoding and
// ShotError::save, and the other two kinds of error are made without one.
TEST(CaptureTexts, GiveNoCopiedLineUnlessThePictureReachedTheClipboard) {
  // A cancelled shot carries no flag, so there is nothing to report.
  EXPECT_EQ(C::failureCopied(ShotError::cancelled()), std::nullopt);
  // A failed capture gives no line either, whatever its code.
  EXPECT_EQ(C::failureCopied(ShotError::capture(ScreenshotError::failed(1))), std::nullopt);
  // The same kind of error as in the last check, but with the flag false. Only the flag decides,
  // not the format.
  EXPECT_EQ(C::failureCopied(ShotError::encoding(ScreenshotFormat::png, false)), std::nullopt);
  // The table above has this same disk-full error with true and expects "capture.failure.copied",
  // so the two together show that the flag alone makes the difference.
  EXPECT_EQ(C::failureCopied(ShotError::save(ShotFileError::diskFull(), false)), std::nullopt);
  // Once the flag is true, the line does not depend on which step failed or why: an encoding error
  // and a save error give the same text. Its key is pinned by the row in the table, which uses a
  // save error too.
  EXPECT_EQ(C::failureCopied(ShotError::encoding(ScreenshotFormat::png, true)),
            C::failureCopied(ShotError::save(ShotFileError::noFreeName(), true)));
}

// keyName returns a plain string, so the result is compared as wording and not by key. Some enum
// names differ from the label on this desktop: returnKey reads "Enter", deleteKey reads
// "Backspace", and it is forwardDelete that reads "Delete".
TEST(CaptureTexts, NameKeysForThisDesktop) {
  // Characters come back unchanged, so "a" is not turned into a capital. Function keys get their
  // number after an F, 12 giving "F12". Unknown keys show their code, and 0 is an ordinary code
  // here and not a missing one. 4294967295 is the largest unsigned 32-bit value: it must be
  // widened to 64 bits before formatting, since passing through a signed 32-bit integer would
  // print it as -1.
  const std::vector<std::pair<KeyName, std::string>> cases{
      {KeyName{KeyName::Character{"a"}}, "a"},
      {KeyName{KeyName::Character{""}}, ""},
      {KeyName{KeyName::Function{12}}, "F12"},
      {KeyName{KeyName::Unknown{0}}, "Key 0"},
      {KeyName{KeyName::Unknown{4294967295u}}, "Key 4294967295"},
      {KeyName{KeyName::Named{NamedKey::returnKey}}, "Enter"},
      {KeyName{KeyName::Named{NamedKey::escape}}, "Esc"},
      {KeyName{KeyName::Named{NamedKey::deleteKey}}, "Backspace"},
      {KeyName{KeyName::Named{NamedKey::forwardDelete}}, "Delete"},
      {KeyName{KeyName::Named{NamedKey::leftArrow}}, "←"},
      {KeyName{KeyName::Named{NamedKey::print}}, "Print"},
  };
  // The expected values are plain strings and not texts, so this check needs the English wording
  // to be in use.
  for (const auto& [key, expected] : cases) EXPECT_EQ(C::keyName(key), expected);
  // A NamedKey can be passed directly, without wrapping it in a KeyName first. The three arrows
  // that the table leaves out are checked this way.
  EXPECT_EQ(C::keyName(NamedKey::upArrow), "↑");
  EXPECT_EQ(C::keyName(NamedKey::rightArrow), "→");
  EXPECT_EQ(C::keyName(NamedKey::downArrow), "↓");
}

// The inner text is worded when the outer one is made; a later change of locale keeps that wording.
TEST(CaptureTexts, NestedTextsKeepTheWordingTheyWereMadeWith) {
  // The French table holds only this one key, with square brackets where the English has round
  // ones, so the result shows which table worded the outer text. An assertion, because the checks
  // on French below mean nothing if the table was not added.
  ASSERT_TRUE(TextTables::add("Capture", "fr", R"({"capture.help.withKey %@ %@": "%@ [%@]"})"));
  // Both arguments are already strings when the outer text is built: withKey resolves the text it
  // is given, and keyName returns a string by itself.
  const auto help = C::withKey(C::escapeKey(), C::keyName(NamedKey::upArrow));
  // No locale is set here, so this relies on the run using English, whose pattern puts the key in
  // round brackets.
  EXPECT_EQ(help.resolved(), "Esc (↑)");
  // Only the pattern changes with the locale. "Esc" and ↑ were fixed when help was made and are
  // put into the French pattern as they stand.
  EXPECT_EQ(help.inLocale("fr").resolved(), "Esc [↑]");
  // The added table has no entry for this key, so asking for French still gives the English
  // pattern, filled with the "App" that was worded when the text was made.
  EXPECT_EQ(C::recordModeSpoken(RecordMode::app).inLocale("fr").resolved(), "Record App");
  // The table above covers the spoken form only for ten seconds and only by its key. This checks
  // the finished wording, with the number in place and the unit in the plural.
  EXPECT_EQ(C::timerSpoken(SelfTimer::fiveSeconds).resolved(), "5 seconds");
  // One hour has to take the singular "hour". The row in the table uses 24 and compares only the
  // key and the number, which are of the same form for every count, so the choice between singular
  // and plural shows only in the resolved string.
  EXPECT_EQ(C::seriesStopsAfter(1).resolved(), "A series stops after 1 hour.");
}

}  // namespace
}  // namespace quorvel
