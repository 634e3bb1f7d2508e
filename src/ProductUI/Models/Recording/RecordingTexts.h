#pragma once
// The texts of recordings: the notice card, the controls, and the status item that speaks the phase
// and the length (table "Recording").
#include <optional>
#include <string>
#include <string_view>

#include "ProductUI/Models/Recording/RecordingIndicator.h"
#include "ProductUI/Models/Recording/RecordingNotice.h"
#include "ProductUI/Models/Texts/LocalizedText.h"
#include "Recording/RecordingMessage.h"
#include "Recording/RecordingMode.h"

namespace quorvel::L10n::Recording {

// Notices.
LocalizedText sentence(const RecordingMessage& message, std::string_view productName);
LocalizedText sentence(const RecordingNotice& notice, std::string_view productName);
// Only the consent reminder and the microphone explanation carry a note.
std::optional<LocalizedText> note(const RecordingNotice& notice, std::string_view productName);
LocalizedText consentReminder();
LocalizedText consentOnce();
LocalizedText microphoneExplanation();
LocalizedText microphoneRefused(std::string_view productName);
LocalizedText microphoneAsks(std::string_view productName);
LocalizedText heading(RecordingNotice::Heading heading);
LocalizedText action(RecordingNotice::Action action);

// Status, indicator and controls.
LocalizedText status(RecordingIndicator::Phase phase);
LocalizedText indicator(RecordingIndicator::Phase phase);
// With the length in words; a recording that is starting has none to tell.
LocalizedText indicator(RecordingIndicator::Phase phase, std::string_view length);
// The status item's spoken label, worded in `locale`.
std::string indicatorLabel(const RecordingIndicator& indicator, const std::string& locale);
// Whole seconds, counted down and held to 0...99:59:59, as hours, minutes and seconds in words
// ("1 minute, 30 seconds"). Anything but a finite number above zero reads as zero seconds.
std::string spokenLength(double seconds, const std::string& locale);
LocalizedText indicatorHelp();
LocalizedText mode(RecordingMode mode);
LocalizedText elapsedLabel();
LocalizedText microphoneOn();
LocalizedText microphoneSilent();
LocalizedText microphoneSilentNote();
LocalizedText blankPictureNote();
LocalizedText notRecording();
LocalizedText pause();
LocalizedText resume();
LocalizedText stop();
LocalizedText pauseHelp();
LocalizedText resumeHelp();
LocalizedText stopHelp();

}  // namespace quorvel::L10n::Recording
