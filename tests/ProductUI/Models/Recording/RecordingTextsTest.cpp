/*
 * Pairs the recording texts with the table, key and arguments they are made from, and checks the
 * wording where it is computed. The long list is handed to GetterCalls while the namespace-scope
 * objects are initialized, not from within a test. The tests after it cover what a key alone
 * cannot show: notices without a note, lengths spoken in words, the locale, and product names that
 * look like format codes. A new getter or enum value needs its entry in the list, as nothing here
 * derives the entries.
 */
#include "ProductUI/Models/Recording/RecordingTexts.h"

#include <gtest/gtest.h>

#include <limits>

#include "../Texts/GetterCalls.h"
#include "../Texts/TextSamples.h"

namespace quorvel {
namespace {

namespace Recording = L10n::Recording;
using Message = RecordingMessage;
using Failure = RecordingFailure;

using TextSamples::product;

// Builds the list entry for one failure. The saved flag changes the key only for captureEnded and
// fileNotWritten, which are listed with both values. The arguments default to none, because only
// screenRecordingNotAllowed and notPlaced put the product into their sentence.
GetterCalls::Call failed(Failure failure, bool saved, std::string key, std::vector<TextArgument> arguments = {}) {
  return {Recording::sentence(Message::failed(failure, saved), product), "Recording", std::move(key),
          std::move(arguments)};
}

// An entry holds the text, its table, its key and the arguments in placeholder order. Lengths
// arrive as finished clock strings: 75.9 gives "1:15". For protected content a true flag picks the
// later key even at 0 seconds, while with false 0 and NaN pick the nothing key. Only a count of 1
// has the singular key; 0 and 2 both take the other one. A spoken length switches the indicator to
// a longer key, except while starting, and an empty string still counts as a length.
const bool recordingCallsAdded = GetterCalls::add({
    {Recording::sentence(Message::stoppedForProtectedContent(0, true), product),
     "Recording",
     "recording.protected.later %@ %@",
     {std::string("0:00"), product}},
    {Recording::sentence(Message::stoppedForProtectedContent(75.9, true), product),
     "Recording",
     "recording.protected.later %@ %@",
     {std::string("1:15"), product}},
    {Recording::sentence(Message::stoppedForProtectedContent(3725, false), product),
     "Recording",
     "recording.protected.kept %@",
     {std::string("1:02:05")}},
    {Recording::sentence(Message::stoppedForProtectedContent(0, false), product), "Recording",
     "recording.protected.nothing"},
    {Recording::sentence(Message::stoppedForProtectedContent(std::numeric_limits<double>::quiet_NaN(), false), product),
     "Recording", "recording.protected.nothing"},
    {Recording::sentence(Message::stoppedForFullDisk(true), product), "Recording", "recording.diskFull.stopped.saved"},
    {Recording::sentence(Message::stoppedForFullDisk(false), product), "Recording",
     "recording.diskFull.stopped.nothing"},
    failed(Failure::screenRecordingNotAllowed, false, "recording.failed.screenRecording %@", {product}),
    failed(Failure::windowGone, true, "recording.failed.windowGone"),
    failed(Failure::displayGone, false, "recording.failed.displayGone"),
    failed(Failure::pictureInPictureWindow, false, "recording.failed.pictureInPicture"),
    failed(Failure::sourceUnavailable, false, "recording.failed.source"),
    failed(Failure::microphoneUnavailable, false, "recording.failed.microphone"),
    failed(Failure::libraryFolderMissing, false, "recording.failed.folder"),
    failed(Failure::couldNotStart, true, "recording.failed.start"),
    failed(Failure::captureEnded, true, "recording.failed.ended.saved"),
    failed(Failure::captureEnded, false, "recording.failed.ended.nothing"),
    failed(Failure::fileNotWritten, true, "recording.failed.file.saved"),
    failed(Failure::fileNotWritten, false, "recording.failed.file.nothing"),
    failed(Failure::noPicture, false, "recording.failed.noPicture"),
    failed(Failure::notPlaced, true, "recording.failed.notPlaced %@", {product}),
    {Recording::sentence(Message::recovered(1), product), "Recording", "recording.recovered.one"},
    {Recording::sentence(Message::recovered(0), product),
     "Recording",
     "recording.recovered.many %lld",
     {std::int64_t{0}}},
    {Recording::sentence(Message::recovered(2), product),
     "Recording",
     "recording.recovered.many %lld",
     {std::int64_t{2}}},
    {Recording::sentence(Message::refusedForFullDisk(), product), "Recording", "recording.diskFull.refused"},
    {Recording::sentence(RecordingNotice::ended(Message::refusedForFullDisk()), product), "Recording",
     "recording.diskFull.refused"},
    {Recording::sentence(RecordingNotice::recovered(Message::recovered(3)), product),
     "Recording",
     "recording.recovered.many %lld",
     {std::int64_t{3}}},
    {Recording::sentence(RecordingNotice::consentReminder(), product), "Recording", "recording.consent.reminder"},
    {Recording::sentence(RecordingNotice::microphoneExplanation(), product), "Recording",
     "recording.microphone.explanation"},
    {Recording::sentence(RecordingNotice::microphoneRefused(), product),
     "Recording",
     "recording.microphone.refused %@",
     {product}},
    {*Recording::note(RecordingNotice::consentReminder(), product), "Recording", "recording.consent.once"},
    {*Recording::note(RecordingNotice::microphoneExplanation(), product),
     "Recording",
     "recording.microphone.asks %@",
     {product}},
    {Recording::heading(RecordingNotice::Heading::beforeRecording), "Recording", "recording.notice.heading.before"},
    {Recording::heading(RecordingNotice::Heading::microphone), "Recording", "recording.notice.heading.microphone"},
    {Recording::heading(RecordingNotice::Heading::microphoneOff), "Recording",
     "recording.notice.heading.microphoneOff"},
    {Recording::heading(RecordingNotice::Heading::notStarted), "Recording", "recording.notice.heading.notStarted"},
    {Recording::heading(RecordingNotice::Heading::stopped), "Recording", "recording.notice.heading.stopped"},
    {Recording::heading(RecordingNotice::Heading::recovered), "Recording", "recording.notice.heading.recovered"},
    {Recording::heading(RecordingNotice::Heading::recoveredSeveral), "Recording",
     "recording.notice.heading.recoveredSeveral"},
    {Recording::action(RecordingNotice::Action::cancel), "Recording", "recording.action.cancel"},
    {Recording::action(RecordingNotice::Action::continueRecording), "Recording", "recording.action.continue"},
    {Recording::action(RecordingNotice::Action::allowMicrophone), "Recording", "recording.action.allowMicrophone"},
    {Recording::action(RecordingNotice::Action::recordWithoutMicrophone), "Recording",
     "recording.action.withoutMicrophone"},
    {Recording::action(RecordingNotice::Action::checkMicrophoneAgain), "Recording", "recording.action.checkAgain"},
    {Recording::action(RecordingNotice::Action::dismiss), "Recording", "recording.action.ok"},
    {Recording::action(RecordingNotice::Action::show), "Recording", "recording.action.show"},
    {Recording::status(RecordingIndicator::Phase::starting), "Recording", "recording.status.starting"},
    {Recording::status(RecordingIndicator::Phase::recording), "Recording", "recording.status.recording"},
    {Recording::status(RecordingIndicator::Phase::paused), "Recording", "recording.status.paused"},
    {Recording::status(RecordingIndicator::Phase::finishing), "Recording", "recording.status.finishing"},
    {Recording::indicator(RecordingIndicator::Phase::starting), "Recording", "recording.indicator.starting"},
    {Recording::indicator(RecordingIndicator::Phase::recording), "Recording", "recording.indicator.recording"},
    {Recording::indicator(RecordingIndicator::Phase::paused), "Recording", "recording.indicator.paused"},
    {Recording::indicator(RecordingIndicator::Phase::finishing), "Recording", "recording.indicator.finishing"},
    {Recording::indicator(RecordingIndicator::Phase::starting, "2 minutes"), "Recording",
     "recording.indicator.starting"},
    {Recording::indicator(RecordingIndicator::Phase::recording, "2 minutes"),
     "Recording",
     "recording.indicator.recording.for %@",
     {std::string("2 minutes")}},
    {Recording::indicator(RecordingIndicator::Phase::paused, ""),
     "Recording",
     "recording.indicator.paused.after %@",
     {std::string()}},
    {Recording::indicator(RecordingIndicator::Phase::finishing, "1 hour"),
     "Recording",
     "recording.indicator.finishing.long %@",
     {std::string("1 hour")}},
    {Recording::indicatorHelp(), "Recording", "recording.indicator.help"},
    {Recording::mode(RecordingMode::app), "Recording", "recording.mode.app"},
    {Recording::mode(RecordingMode::area), "Recording", "recording.mode.area"},
    {Recording::mode(RecordingMode::screen), "Recording", "recording.mode.screen"},
    {Recording::elapsedLabel(), "Recording", "recording.elapsed.label"},
    {Recording::microphoneOn(), "Recording", "recording.microphone.on"},
    {Recording::microphoneSilent(), "Recording", "recording.microphone.silent"},
    {Recording::microphoneSilentNote(), "Recording", "recording.note.microphoneSilent"},
    {Recording::blankPictureNote(), "Recording", "recording.note.blank"},
    {Recording::notRecording(), "Recording", "recording.controls.idle"},
    {Recording::pause(), "Recording", "recording.action.pause"},
    {Recording::resume(), "Recording", "recording.action.resume"},
    {Recording::stop(), "Recording", "recording.action.stop"},
    {Recording::pauseHelp(), "Recording", "recording.action.pause.help"},
    {Recording::resumeHelp(), "Recording", "recording.action.resume.help"},
    {Recording::stopHelp(), "Recording", "recording.action.stop.help"},
});

// The list above dereferences the two notes that exist. The other notices must give an empty
// optional, so a caller has to check before it reads a note.
TEST(RecordingTexts, OnlyTheConsentReminderAndTheMicrophoneQuestionHaveANote) {
  EXPECT_FALSE(Recording::note(RecordingNotice::microphoneRefused(), product));
  // One sample stands for each of the two remaining kinds, an end and a recovery.
  EXPECT_FALSE(Recording::note(RecordingNotice::ended(Message::stoppedForFullDisk(true)), product));
  EXPECT_FALSE(Recording::note(RecordingNotice::recovered(Message::recovered(1)), product));
}

// Converting NaN or 1e300 to an integer is undefined in C++, so the value has to be brought into
// range before the fraction is cut off. These cases walk along both ends of that range.
TEST(RecordingTexts, SpeakTheLengthInWholeSecondsUpToTheLongestClock) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  // Negative values, NaN and both infinities count as 0, so positive infinity gives "0 seconds"
  // while the finite 1e300 is held at the upper end. That end is 99 * 3600 + 59 * 60 + 59 = 359999
  // seconds, to which 359999.5 is cut down. 3599.999 must not round up to an hour. Units that are
  // zero are left out, as 3600 gives just "1 hour", and 3661.9 needs the singular of all three
  // units.
  const std::vector<std::pair<double, std::string>> cases{
      {-5, "0 seconds"},
      {0, "0 seconds"},
      {-0.0, "0 seconds"},
      {std::numeric_limits<double>::quiet_NaN(), "0 seconds"},
      {infinity, "0 seconds"},
      {-infinity, "0 seconds"},
      {std::numeric_limits<double>::denorm_min(), "0 seconds"},
      {90, "1 minute, 30 seconds"},
      {3599.999, "59 minutes, 59 seconds"},
      {3600, "1 hour"},
      {3661.9, "1 hour, 1 minute, 1 second"},
      {359999.5, "99 hours, 59 minutes, 59 seconds"},
      {400000, "99 hours, 59 minutes, 59 seconds"},
      {1e300, "99 hours, 59 minutes, 59 seconds"},
  };
  // The input is printed on failure because several cases expect the same text.
  for (const auto& [seconds, expected] : cases)
    EXPECT_EQ(Recording::spokenLength(seconds, "en_US"), expected) << seconds;
  // The locale decides the joining as well as the unit names: German puts "und" before the last
  // unit where en_US has a comma.
  EXPECT_EQ(Recording::spokenLength(3661, "de"), "1 Stunde, 1 Minute und 1 Sekunde");
}

// The label is put together in two stages: the length is spoken first and then inserted into the
// sentence for the phase. Both stages must use the given locale.
TEST(RecordingTexts, TheIndicatorLabelSpeaksThePhaseAndTheLengthInTheGivenLocale) {
  // Without an elapsed time the label takes the short sentence, not the one that says how long the
  // recording ran.
  const RecordingIndicator paused{
      RecordingIndicator::Phase::paused, RecordingMode::area, std::nullopt, false, false, false};
  EXPECT_EQ(Recording::indicatorLabel(paused, "en_US"), "Recording paused");
  // 90.0 seconds are spoken as "1 minute, 30 seconds" and become the argument of the longer
  // sentence.
  const RecordingIndicator running{RecordingIndicator::Phase::recording, RecordingMode::app, 90.0, true, false, false};
  EXPECT_EQ(Recording::indicatorLabel(running, "en_US"), "Recording for 1 minute, 30 seconds");
  // A time is given on purpose. The sentence for starting has no place for a length, so the 12
  // seconds must not appear.
  const RecordingIndicator starting{
      RecordingIndicator::Phase::starting, RecordingMode::screen, 12.0, false, false, false};
  EXPECT_EQ(Recording::indicatorLabel(starting, "en_US"), "Recording is starting");
}

// The name is data and must be inserted once, without being read as part of the format. Formatting
// the finished sentence a second time would take "%@" for a placeholder.
TEST(RecordingTexts, ProductNamesComeOutAsTheyAre) {
  // The samples cover printf-like specifiers, the braces and the apostrophe that have a meaning in
  // ICU message patterns, and characters that markup would escape.
  for (const std::string name : {"%@", "%2$lld", "{0}", "'", "&", "<img src=x>"}) {
    // The whole sentence is compared, so damage to the text around the name shows too. 61 seconds
    // give "1:01", the true flag picks the sentence that names the product, and the fixed locale
    // keeps the wording independent of the language of the machine.
    EXPECT_EQ(Recording::sentence(Message::stoppedForProtectedContent(61, true), name).inLocale("en").resolved(),
              "Recording stopped because protected content appeared. " + name +
                  " is saving the first 1:01 and adds it to the library shortly.");
  }
}

}  // namespace
}  // namespace quorvel
