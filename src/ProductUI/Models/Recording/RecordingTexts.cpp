/*
 * Maps recording values to entries of one text table: a switch on an enum picks the key, and
 * text() adds arguments such as a clock or the product name. A notice's sentence comes from its
 * kind when it is a question and from its message otherwise. The status item's label takes a
 * longer path: indicatorLabel() has spokenLength() put the seconds into words, sets them into the
 * text for the phase and resolves the result in the given locale.
 */
#include "ProductUI/Models/Recording/RecordingTexts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ProductUI/Models/Texts/ClockText.h"
#include "ProductUI/Models/Texts/QuantityTexts.h"
#include "ProductUI/Models/Texts/WholeNumber.h"

namespace quorvel::L10n::Recording {

namespace {

// The table's name stands only here, so the functions below give just a key and arguments. They
// copy string views into std::string before passing them on.
LocalizedText text(std::string_view key, std::vector<TextArgument> arguments = {}) {
  return LocalizedText::make("Recording", key, std::move(arguments));
}

// `saved` changes the wording only for captureEnded and fileNotWritten; the other failures read
// the same either way. The product name goes only into the texts for screenRecordingNotAllowed and
// notPlaced.
LocalizedText failure(RecordingFailure failure, bool saved, std::string_view productName) {
  switch (failure) {
    case RecordingFailure::screenRecordingNotAllowed:
      return text("recording.failed.screenRecording", {std::string(productName)});
    case RecordingFailure::windowGone:
      return text("recording.failed.windowGone");
    case RecordingFailure::displayGone:
      return text("recording.failed.displayGone");
    case RecordingFailure::pictureInPictureWindow:
      return text("recording.failed.pictureInPicture");
    case RecordingFailure::sourceUnavailable:
      return text("recording.failed.source");
    case RecordingFailure::microphoneUnavailable:
      return text("recording.failed.microphone");
    case RecordingFailure::libraryFolderMissing:
      return text("recording.failed.folder");
    case RecordingFailure::couldNotStart:
      return text("recording.failed.start");
    case RecordingFailure::captureEnded:
      return text(saved ? "recording.failed.ended.saved" : "recording.failed.ended.nothing");
    case RecordingFailure::fileNotWritten:
      return text(saved ? "recording.failed.file.saved" : "recording.failed.file.nothing");
    case RecordingFailure::noPicture:
      return text("recording.failed.noPicture");
    case RecordingFailure::notPlaced:
      return text("recording.failed.notPlaced", {std::string(productName)});
  }
  // Reached by a value that has no case above. The switch has no default, so a compiler that
  // checks enum switches can point out a newly added failure that still needs its text.
  return text("recording.failed.start");
}

}  // namespace

LocalizedText sentence(const RecordingMessage& message, std::string_view productName) {
  switch (message.kind) {
    case RecordingMessage::Kind::stoppedForProtectedContent:
      // Tested first, so savedLater wins whatever keptSeconds holds. Without it, 90 kept seconds
      // give the kept text with "1:30", and 0 gives the text for nothing kept.
      if (message.savedLater) {
        return text("recording.protected.later", {ClockText::string(message.keptSeconds), std::string(productName)});
      }
      if (message.keptSeconds > 0) return text("recording.protected.kept", {ClockText::string(message.keptSeconds)});
      return text("recording.protected.nothing");
    case RecordingMessage::Kind::stoppedForFullDisk:
      return text(message.saved ? "recording.diskFull.stopped.saved" : "recording.diskFull.stopped.nothing");
    case RecordingMessage::Kind::failed:
      return failure(message.failure, message.saved, productName);
    case RecordingMessage::Kind::recovered:
      // Only a count of exactly 1 takes the entry without a number; a count of 3 passes 3 as the
      // argument.
      if (message.count == 1) return text("recording.recovered.one");
      return text("recording.recovered.many", {message.count});
    case RecordingMessage::Kind::refusedForFullDisk:
      break;
  }
  // refusedForFullDisk breaks out of the switch to this line, which is also the fallback for a
  // kind without a case.
  return text("recording.diskFull.refused");
}

LocalizedText sentence(const RecordingNotice& notice, std::string_view productName) {
  switch (notice.kind) {
    case RecordingNotice::Kind::consentReminder:
      return consentReminder();
    case RecordingNotice::Kind::microphoneExplanation:
      return microphoneExplanation();
    case RecordingNotice::Kind::microphoneRefused:
      return microphoneRefused(productName);
    case RecordingNotice::Kind::ended:
    case RecordingNotice::Kind::recovered:
      break;
  }
  // The questions have returned by now. Their message is a default one and says nothing about
  // them, so it must not be worded here.
  return sentence(notice.message, productName);
}

std::optional<LocalizedText> note(const RecordingNotice& notice, std::string_view productName) {
  switch (notice.kind) {
    case RecordingNotice::Kind::consentReminder:
      return consentOnce();
    case RecordingNotice::Kind::microphoneExplanation:
      return microphoneAsks(productName);
    case RecordingNotice::Kind::microphoneRefused:
    case RecordingNotice::Kind::ended:
    case RecordingNotice::Kind::recovered:
      break;
  }
  return std::nullopt;
}

LocalizedText consentReminder() { return text("recording.consent.reminder"); }
LocalizedText consentOnce() { return text("recording.consent.once"); }
LocalizedText microphoneExplanation() { return text("recording.microphone.explanation"); }

LocalizedText microphoneRefused(std::string_view productName) {
  return text("recording.microphone.refused", {std::string(productName)});
}

LocalizedText microphoneAsks(std::string_view productName) {
  return text("recording.microphone.asks", {std::string(productName)});
}

LocalizedText heading(RecordingNotice::Heading heading) {
  using Heading = RecordingNotice::Heading;
  switch (heading) {
    case Heading::beforeRecording:
      return text("recording.notice.heading.before");
    case Heading::microphone:
      return text("recording.notice.heading.microphone");
    case Heading::microphoneOff:
      return text("recording.notice.heading.microphoneOff");
    case Heading::notStarted:
      return text("recording.notice.heading.notStarted");
    case Heading::stopped:
      return text("recording.notice.heading.stopped");
    case Heading::recovered:
      return text("recording.notice.heading.recovered");
    case Heading::recoveredSeveral:
      return text("recording.notice.heading.recoveredSeveral");
  }
  // An unlisted heading reads as stopped, which is also what RecordingNotice::heading() falls back
  // to for an ended notice.
  return text("recording.notice.heading.stopped");
}

LocalizedText action(RecordingNotice::Action action) {
  using Action = RecordingNotice::Action;
  switch (action) {
    case Action::cancel:
      return text("recording.action.cancel");
    case Action::continueRecording:
      return text("recording.action.continue");
    case Action::allowMicrophone:
      return text("recording.action.allowMicrophone");
    case Action::recordWithoutMicrophone:
      return text("recording.action.withoutMicrophone");
    case Action::checkMicrophoneAgain:
      return text("recording.action.checkAgain");
    // Dismiss is labelled by the "ok" entry, which is also the fallback below.
    case Action::dismiss:
      return text("recording.action.ok");
    case Action::show:
      return text("recording.action.show");
  }
  return text("recording.action.ok");
}

LocalizedText status(RecordingIndicator::Phase phase) {
  using Phase = RecordingIndicator::Phase;
  switch (phase) {
    case Phase::starting:
      return text("recording.status.starting");
    case Phase::recording:
      return text("recording.status.recording");
    case Phase::paused:
      return text("recording.status.paused");
    case Phase::finishing:
      return text("recording.status.finishing");
  }
  // An unlisted phase reads as recording here and in both forms of indicator().
  return text("recording.status.recording");
}

// Uses entries of its own for the same phases as status(), so a change to the wording of one does
// not reach the other.
LocalizedText indicator(RecordingIndicator::Phase phase) {
  using Phase = RecordingIndicator::Phase;
  switch (phase) {
    case Phase::starting:
      return text("recording.indicator.starting");
    case Phase::recording:
      return text("recording.indicator.recording");
    case Phase::paused:
      return text("recording.indicator.paused");
    case Phase::finishing:
      return text("recording.indicator.finishing");
  }
  return text("recording.indicator.recording");
}

// The length goes into the text as given, so it must already be worded in the language the text
// will be resolved in. The starting phase ignores it and uses the form without a length.
LocalizedText indicator(RecordingIndicator::Phase phase, std::string_view length) {
  using Phase = RecordingIndicator::Phase;
  switch (phase) {
    case Phase::starting:
      return indicator(phase);
    case Phase::recording:
      return text("recording.indicator.recording.for", {std::string(length)});
    case Phase::paused:
      return text("recording.indicator.paused.after", {std::string(length)});
    case Phase::finishing:
      return text("recording.indicator.finishing.long", {std::string(length)});
  }
  return indicator(phase);
}

// The presence of elapsedSeconds, not the phase, picks the form, so a start, which from() leaves
// without seconds, gets the plain text. One locale serves both the length and the sentence around
// it; with two, the label would mix languages. Paused at 90.7 seconds, an English label has "1
// minute, 30 seconds" set into the "paused.after" entry.
std::string indicatorLabel(const RecordingIndicator& shown, const std::string& locale) {
  const auto label = shown.elapsedSeconds ? indicator(shown.phase, spokenLength(*shown.elapsedSeconds, locale))
                                          : indicator(shown.phase);
  return label.inLocale(locale).resolved();
}

std::string spokenLength(double seconds, const std::string& locale) {
  // Catches NaN, infinity, zero and negative numbers before the conversion; they all become 0.
  const bool counts = std::isfinite(seconds) && seconds > 0;
  // Held to the longest length first, then rounded down, so a huge finite value is cut to the
  // limit before it is converted, and 90.9 gives 90. If the conversion yields no number, 0 is
  // used.
  const auto whole =
      counts ? WholeNumber::of(std::min(seconds, ClockText::longestSeconds), WholeNumber::Rounding::down).value_or(0)
             : 0;
  return QuantityTexts::duration(whole, locale);
}

LocalizedText indicatorHelp() { return text("recording.indicator.help"); }

LocalizedText mode(RecordingMode mode) {
  switch (mode) {
    case RecordingMode::app:
      return text("recording.mode.app");
    case RecordingMode::area:
      return text("recording.mode.area");
    case RecordingMode::screen:
      return text("recording.mode.screen");
  }
  // An unlisted mode reads as app, the same mode a default RecordingIndicator has.
  return text("recording.mode.app");
}

// From here to the end each function names one fixed key and takes no argument, so renaming an
// entry in the table means changing its key here too.
LocalizedText elapsedLabel() { return text("recording.elapsed.label"); }
LocalizedText microphoneOn() { return text("recording.microphone.on"); }
LocalizedText microphoneSilent() { return text("recording.microphone.silent"); }
LocalizedText microphoneSilentNote() { return text("recording.note.microphoneSilent"); }
LocalizedText blankPictureNote() { return text("recording.note.blank"); }
LocalizedText notRecording() { return text("recording.controls.idle"); }
LocalizedText pause() { return text("recording.action.pause"); }
LocalizedText resume() { return text("recording.action.resume"); }
LocalizedText stop() { return text("recording.action.stop"); }
LocalizedText pauseHelp() { return text("recording.action.pause.help"); }
LocalizedText resumeHelp() { return text("recording.action.resume.help"); }
LocalizedText stopHelp() { return text("recording.action.stop.help"); }

}  // namespace quorvel::L10n::Recording
