/*
 * Maps the capture interface's states, choices and errors to keys of one text table. Nearly every
 * function ends in the local text() helper, which adds the table's name and passes on numbers or
 * strings as arguments. Choices with several wordings are switches over an enum, with a fallback
 * after the switch for a value outside the enumerators. Where one text is put inside another, the
 * inner one is resolved to a string first. The functions keep no state; the key names are the ones
 * that return plain strings instead of LocalizedText.
 */
#include "ProductUI/Models/Texts/CaptureTexts.h"

#include "CaptureBar/Bar/CaptureActivity.h"
#include "CaptureBar/Choices/CaptureEntry.h"
#include "CaptureBar/Keys/HotKeyError.h"
#include "CaptureBar/Keys/KeyName.h"
#include "CaptureBar/Series/SeriesInterval.h"
#include "CaptureBar/Settings/CaptureOptions.h"
#include "CaptureBar/Shots/ShotError.h"
#include "CaptureBar/Shots/ShotPreviewNotice.h"

namespace quorvel::L10n::Capture {

namespace {

// Keeps the table's name in one place, so callers give only the key. Arguments are passed on in
// the order listed, and that order has to match what the table's wording expects.
LocalizedText text(std::string_view key, std::vector<TextArgument> arguments = {}) {
  return LocalizedText::make(table, key, std::move(arguments));
}

// Picks one of three keys, given in the order area, window, full screen. All three have the same
// type, so a swapped pair compiles and shows the wrong text. The return after the switch covers a
// value outside the enumerators; leaving out a default label lets the compiler warn when a new
// mode has no case.
std::string_view byMode(ShotMode mode, std::string_view area, std::string_view window, std::string_view fullScreen) {
  switch (mode) {
    case ShotMode::area:
      return area;
    case ShotMode::window:
      return window;
    case ShotMode::fullScreen:
      return fullScreen;
  }
  return area;
}

// The order here is app, area, screen: area comes second, while in the ShotMode overload it comes
// first.
std::string_view byMode(RecordMode mode, std::string_view app, std::string_view area, std::string_view screen) {
  switch (mode) {
    case RecordMode::app:
      return app;
    case RecordMode::area:
      return area;
    case RecordMode::screen:
      return screen;
  }
  return app;
}

// Keys go from the shortest interval to the longest; an unlisted value reads as one second.
std::string_view byInterval(SeriesInterval interval, std::string_view one, std::string_view three,
                            std::string_view ten) {
  switch (interval) {
    case SeriesInterval::oneSecond:
      return one;
    case SeriesInterval::threeSeconds:
      return three;
    case SeriesInterval::tenSeconds:
      return ten;
  }
  return one;
}

}  // namespace

LocalizedText entry(ShotMode mode) {
  return text(byMode(mode, "capture.entry.area", "capture.entry.window", "capture.entry.fullScreen"));
}
LocalizedText record() { return text("capture.entry.record"); }
LocalizedText recordMode(RecordMode mode) {
  return text(byMode(mode, "capture.record.app", "capture.record.area", "capture.record.screen"));
}
// The mode's own wording becomes the argument of the spoken sentence, so it is resolved here and
// stays fixed in the returned text.
LocalizedText recordModeSpoken(RecordMode mode) { return text("capture.record.spoken", {recordMode(mode).resolved()}); }
LocalizedText seriesHint(ShotMode mode) {
  return text(byMode(mode, "capture.hint.series.area", "capture.hint.series.window", "capture.hint.series.fullScreen"));
}
LocalizedText capture() { return text("capture.action.capture"); }
LocalizedText startRecording() { return text("capture.action.record"); }
LocalizedText startSeries() { return text("capture.action.series"); }
LocalizedText close() { return text("capture.action.close"); }

// The record mode is tested first, so an entry that has one gets a recording hint. Otherwise the
// shot mode decides, and an entry with neither reads as an area shot.
LocalizedText hint(const CaptureEntry& entry) {
  if (const auto mode = entry.recordMode()) {
    return text(byMode(*mode, "capture.hint.record.app", "capture.hint.record.area", "capture.hint.record.screen"));
  }
  return text(byMode(entry.shotMode().value_or(ShotMode::area), "capture.hint.shot.area", "capture.hint.shot.window",
                     "capture.hint.shot.fullScreen"));
}

LocalizedText timer() { return text("capture.timer"); }
LocalizedText timerValue(SelfTimer timer) {
  // The parameter hides the function of the same name, so the call needs its namespace.
  if (timer == SelfTimer::off) return Capture::timer();
  // The braces turn the seconds into the integer type the argument takes and refuse a narrowing
  // conversion at compile time. A timer of 5 seconds would pass 5 as the only argument.
  return text("capture.timer.seconds", {std::int64_t{seconds(timer)}});
}
// Off is spoken with the same text as state(false), while timerValue shows the control's name for
// it and timerItem has a separate entry for none.
LocalizedText timerSpoken(SelfTimer timer) {
  if (timer == SelfTimer::off) return text("capture.state.off");
  return text("capture.timer.seconds.spoken", {std::int64_t{seconds(timer)}});
}
LocalizedText timerItem(SelfTimer timer) {
  if (timer == SelfTimer::off) return text("capture.options.timer.none");
  return text("capture.options.timer.seconds", {std::int64_t{seconds(timer)}});
}

LocalizedText series() { return text("capture.series"); }
// No interval means no series is chosen, and the control then shows its plain name. The spoken and
// menu forms below have their own keys for that case.
LocalizedText seriesValue(std::optional<SeriesInterval> interval) {
  if (!interval) return series();
  return text(
      byInterval(*interval, "capture.series.oneSecond", "capture.series.threeSeconds", "capture.series.tenSeconds"));
}
LocalizedText seriesSpoken(std::optional<SeriesInterval> interval) {
  if (!interval) return text("capture.series.spoken.off");
  return text(byInterval(*interval, "capture.series.spoken.oneSecond", "capture.series.spoken.threeSeconds",
                         "capture.series.spoken.tenSeconds"));
}
LocalizedText seriesItem(std::optional<SeriesInterval> interval) {
  if (!interval) return text("capture.options.series.none");
  return text(byInterval(*interval, "capture.options.series.oneSecond", "capture.options.series.threeSeconds",
                         "capture.options.series.tenSeconds"));
}
LocalizedText seriesStopsAfter(std::int64_t hours) { return text("capture.series.stopsAfter", {hours}); }
// Only recording is told apart; any other activity gets the series wording, so the caller decides
// whether something is running at all.
LocalizedText seriesBusy(CaptureActivity activity) {
  return text(activity == CaptureActivity::recording ? "capture.series.busy.recording" : "capture.series.busy.series");
}
LocalizedText options() { return text("capture.options"); }
LocalizedText windowShadow() { return text("capture.options.windowShadow"); }
LocalizedText appSoundOnly() { return text("capture.sound.appOnly"); }
LocalizedText macSound() { return text("capture.sound.mac"); }
LocalizedText microphone() { return text("capture.microphone"); }
LocalizedText state(bool on) { return text(on ? "capture.state.on" : "capture.state.off"); }

// The action comes first and the key's name second. The action is resolved at once, so the result
// holds its wording as a plain string.
LocalizedText withKey(const LocalizedText& action, const std::string& keyName) {
  return text("capture.help.withKey", {action.resolved(), keyName});
}
LocalizedText escapeKey() { return text("capture.key.escape"); }
LocalizedText returnKey() { return text("capture.key.return"); }

// Tries the variant's alternatives in turn. A character is its own label and needs no table; a
// named key goes to the overload below; a function key passes its number, so number 5 gives the
// function text with 5.
std::string keyName(const KeyName& key) {
  if (const auto* character = std::get_if<KeyName::Character>(&key.value)) return character->text;
  if (const auto* named = std::get_if<KeyName::Named>(&key.value)) return keyName(named->key);
  if (const auto* function = std::get_if<KeyName::Function>(&key.value)) {
    return text("capture.key.function", {std::int64_t{function->number}}).resolved();
  }
  // Only Unknown is left at this point. std::get throws if the variant holds anything else, so a
  // new alternative has to be tested above this line.
  return text("capture.key.unknown", {std::int64_t{std::get<KeyName::Unknown>(key.value).keyCode}}).resolved();
}

// Return and Enter are separate keys with separate texts. Return and Escape go through their own
// getters, so a key label and those texts cannot drift apart.
std::string keyName(NamedKey key) {
  switch (key) {
    case NamedKey::space:
      return text("capture.key.space").resolved();
    case NamedKey::returnKey:
      return returnKey().resolved();
    case NamedKey::enter:
      return text("capture.key.enter").resolved();
    case NamedKey::tab:
      return text("capture.key.tab").resolved();
    case NamedKey::deleteKey:
      return text("capture.key.delete").resolved();
    case NamedKey::forwardDelete:
      return text("capture.key.forwardDelete").resolved();
    case NamedKey::escape:
      return escapeKey().resolved();
    case NamedKey::home:
      return text("capture.key.home").resolved();
    case NamedKey::end:
      return text("capture.key.end").resolved();
    case NamedKey::pageUp:
      return text("capture.key.pageUp").resolved();
    case NamedKey::pageDown:
      return text("capture.key.pageDown").resolved();
    // Arrows are returned as characters, not looked up, so they look the same in every language.
    case NamedKey::leftArrow:
      return "\u2190";
    case NamedKey::rightArrow:
      return "\u2192";
    case NamedKey::upArrow:
      return "\u2191";
    case NamedKey::downArrow:
      return "\u2193";
    case NamedKey::print:
      return text("capture.key.print").resolved();
  }
  // A value outside the enumerators gives an empty label.
  return {};
}

LocalizedText menuTitle() { return text("capture.menu.title"); }
LocalizedText showBar() { return text("capture.menu.showBar"); }
LocalizedText goToPreview() { return text("capture.menu.goToPreview"); }
LocalizedText stopSeries() { return text("capture.menu.stopSeries"); }

LocalizedText countdownSpoken(std::int64_t secondsLeft) { return text("capture.countdown.spoken", {secondsLeft}); }
LocalizedText countdownNote() { return text("capture.countdown.note"); }
LocalizedText cancel() { return text("capture.action.cancel"); }
LocalizedText explainerTitle() { return text("capture.explainer.title"); }
LocalizedText explainerBody(const std::string& product) { return text("capture.explainer.body", {product}); }
LocalizedText explainerAsked(const std::string& product) { return text("capture.explainer.asked", {product}); }
LocalizedText explainerReopen(const std::string& product) { return text("capture.explainer.reopen", {product}); }
LocalizedText monthlyAlertNotice(const std::string& product) {
  return text("capture.permission.monthlyAlert", {product});
}
LocalizedText explainerCheckAgain() { return text("capture.explainer.checkAgain"); }
LocalizedText explainerAllow() { return text("capture.explainer.allow"); }

// Encoding and saving both count as a failed save, since the capture itself is behind them by
// then. A capture error and a cancelled shot share the other title.
LocalizedText failureTitle(const ShotError& error) {
  const bool saving = error.kind == ShotError::Kind::encoding || error.kind == ShotError::Kind::save;
  return text(saving ? "capture.failure.title.save" : "capture.failure.title.capture");
}

// The kind says which nested error to read: captureError for a capture, fileError for a save. The
// other kinds are worded here without looking at either.
LocalizedText failureReason(const ShotError& error) {
  switch (error.kind) {
    case ShotError::Kind::capture:
      return failureReason(error.captureError);
    case ShotError::Kind::encoding:
      return text("capture.failure.encoding");
    case ShotError::Kind::save:
      return failureReason(error.fileError);
    case ShotError::Kind::cancelled:
      return text("capture.failure.cancelled");
  }
  return text("capture.failure.cancelled");
}

// Only a general failure shows the system's code; the named causes have a sentence of their own.
// An encoding failure uses the same text as ShotError's encoding kind. An unlisted kind reads as
// the general failure, with its code.
LocalizedText failureReason(const ScreenshotError& error) {
  switch (error.kind) {
    case ScreenshotError::Kind::failed:
      return text("capture.failure.system", {error.code});
    case ScreenshotError::Kind::encodingFailed:
      return text("capture.failure.encoding");
    case ScreenshotError::Kind::screenRecordingNotAllowed:
      return text("capture.failure.notAllowed");
    case ScreenshotError::Kind::targetUnavailable:
      return text("capture.failure.targetGone");
    case ScreenshotError::Kind::emptyArea:
      return text("capture.failure.emptyArea");
  }
  return text("capture.failure.system", {error.code});
}

// The folder and write failures carry the code, so the table's wording can show it. An unlisted
// kind falls back to the write failure.
LocalizedText failureReason(const ShotFileError& error) {
  switch (error.kind) {
    case ShotFileError::Kind::folderUnavailable:
      return text("capture.failure.folder", {error.code});
    case ShotFileError::Kind::writeFailed:
      return text("capture.failure.write", {error.code});
    case ShotFileError::Kind::diskFull:
      return text("capture.failure.diskFull");
    case ShotFileError::Kind::folderNotWritable:
      return text("capture.failure.folderNotWritable");
    case ShotFileError::Kind::noFreeName:
      return text("capture.failure.noName");
  }
  return text("capture.failure.write", {error.code});
}

std::optional<LocalizedText> failureCopied(const ShotError& error) {
  // This is the same test as in failureTitle; change both together, or the note could appear under
  // the wrong title.
  const bool saving = error.kind == ShotError::Kind::encoding || error.kind == ShotError::Kind::save;
  // Both conditions must hold: a save failure with copied set gives the note, while a capture
  // failure gives none even if copied is set.
  if (!saving || !error.copied) return std::nullopt;
  return text("capture.failure.copied");
}

LocalizedText thisWindow() { return text("capture.highlight.window"); }
LocalizedText sizeSpoken(std::int64_t width, std::int64_t height) {
  return text("capture.size.spoken", {width, height});
}

LocalizedText settingsShortcut() { return text("capture.settings.shortcut"); }
LocalizedText settingsShortcutHint(bool recording) {
  return text(recording ? "capture.settings.shortcut.hint.recording" : "capture.settings.shortcut.hint");
}
LocalizedText settingsShortcutTyping() { return text("capture.settings.shortcut.typing"); }
LocalizedText settingsShortcutValue(const std::string& keyCaps) {
  return text("capture.settings.shortcut.value", {keyCaps});
}
LocalizedText settingsShortcutCancel() { return text("capture.settings.shortcut.cancel"); }
LocalizedText settingsShortcutRestore() { return text("capture.settings.shortcut.restore"); }
LocalizedText settingsShortcutRetry() { return text("capture.settings.shortcut.retry"); }

// Cases that find no specific wording break out of the switch and end in the general unavailable
// text on the last line.
LocalizedText shortcutRefused(const HotKeyError& error) {
  switch (error.kind) {
    case HotKeyError::Kind::unavailable:
      return text("capture.shortcut.unavailable");
    case HotKeyError::Kind::notUsable:
      // When the error does not say which modifier is missing, it is worded as needing modifiers
      // in general.
      switch (error.missing.value_or(KeyCombination::Missing::everyModifier)) {
        case KeyCombination::Missing::controlOrCommand:
          return text("capture.shortcut.notUsable.controlOrSuper");
        case KeyCombination::Missing::anotherModifier:
          return text("capture.shortcut.notUsable.anotherModifier");
        case KeyCombination::Missing::everyModifier:
          return text("capture.shortcut.notUsable.modifiers");
      }
      // Reached only for an unlisted missing value; without it, control would run on into the
      // heldBySystem case.
      break;
    case HotKeyError::Kind::heldBySystem:
      return text("capture.shortcut.heldBySystem");
    case HotKeyError::Kind::heldByShortcut:
      // Only these two holders have a text that names them. Any other holder gets the general
      // text, so a new shortcut needs its own line here to be named.
      if (error.holder == HotKeyName::captureBar()) return text("capture.shortcut.heldByCaptureBar");
      if (error.holder == HotKeyName::search()) return text("capture.shortcut.heldBySearch");
      break;
  }
  return text("capture.shortcut.unavailable");
}

LocalizedText settingsFormat() { return text("capture.settings.format"); }
// An unlisted format is named as PNG.
LocalizedText settingsFormatName(ScreenshotFormat format) {
  switch (format) {
    case ScreenshotFormat::png:
      return text("capture.settings.format.png");
    case ScreenshotFormat::heic:
      return text("capture.settings.format.heic");
    case ScreenshotFormat::jpeg:
      return text("capture.settings.format.jpeg");
  }
  return text("capture.settings.format.png");
}
LocalizedText settingsWindowShadow() { return text("capture.settings.windowShadow"); }
LocalizedText settingsPreview() { return text("capture.settings.preview"); }
// Never has no number to show, so it is handled before seconds() is called.
LocalizedText settingsPreviewChoice(PreviewAutoHide autoHide) {
  if (autoHide == PreviewAutoHide::never) return text("capture.settings.preview.never");
  return text("capture.settings.preview.seconds", {std::int64_t{seconds(autoHide)}});
}

LocalizedText previewAnnotate() { return text("capture.preview.annotate"); }
LocalizedText previewCopy() { return text("capture.preview.copy"); }
LocalizedText previewShowInFinder() { return text("capture.preview.showInFinder"); }
LocalizedText previewDelete() { return text("capture.preview.delete"); }
LocalizedText previewDeleteHelp() { return text("capture.preview.delete.help"); }
LocalizedText previewPicture() { return text("capture.preview.picture"); }
LocalizedText previewNoPicture() { return text("capture.preview.noPicture"); }
LocalizedText previewDragHelp() { return text("capture.preview.drag.help"); }
LocalizedText previewClose() { return text("capture.preview.close"); }
LocalizedText previewSize(std::int64_t width, std::int64_t height) {
  return text("capture.preview.size", {width, height});
}

// Works in two steps: the first switch returns for every listed kind except a failed move to the
// trash, and the second words that failure by its own cause.
LocalizedText previewNotice(const ShotPreviewNotice& notice) {
  switch (notice.kind) {
    case ShotPreviewNotice::Kind::copied:
      return text("capture.preview.notice.copied");
    case ShotPreviewNotice::Kind::copyFailed:
      return text("capture.preview.notice.copyFailed");
    case ShotPreviewNotice::Kind::revealFailed:
      return text("capture.preview.notice.revealFailed");
    case ShotPreviewNotice::Kind::trashFailed:
      // Leaves the first switch so that trashError is read below; the three kinds above return
      // without touching it.
      break;
  }
  switch (notice.trashError.kind) {
    case ShotTrashError::Kind::failed:
      return text("capture.preview.notice.trashFailed", {notice.trashError.code});
    case ShotTrashError::Kind::missing:
      return text("capture.preview.notice.trashMissing");
    case ShotTrashError::Kind::notPermitted:
      return text("capture.preview.notice.trashNotPermitted");
  }
  // An unlisted cause reads as the general trash failure and still shows its code.
  return text("capture.preview.notice.trashFailed", {notice.trashError.code});
}

}  // namespace quorvel::L10n::Capture
