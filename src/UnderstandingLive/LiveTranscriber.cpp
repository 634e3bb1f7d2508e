/*
 * Passes each request on to the file transcriber, waits for it, and looks at the outcome only to
 * choose the log line: an error, a transcript and a stated reason for having none each take a
 * branch of their own. The same outcome object is then returned.
 */
#include "UnderstandingLive/LiveTranscriber.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <memory>
#include <variant>

#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Product/Logging.h"
#include "UnderstandingLive/LiveSpeechFileRecogniser.h"
#include "QuorvelCore/Files/PrivateFolder.h"
#include "UnderstandingLive/SpeechModel.h"
#include "UnderstandingLive/UnderstandingErrorLogForm.h"
#include "UnderstandingLive/UnderstandingLiveModule.h"

namespace quorvel {

LiveTranscriber::LiveTranscriber()
    : transcriber_(std::make_shared<LiveSpeechFileRecogniser>(), currentLanguage, userTemporaryFolder()) {}

Task<Expected<TranscriptionOutcome, UnderstandingError>> LiveTranscriber::transcribe(
    std::filesystem::path mediaAt, std::optional<std::string> language) {
  // Taken before the co_await, so the milliseconds logged cover the whole wait for the file
  // transcriber.
  const auto started = ContinuousClock::now();
  auto outcome = co_await transcriber_.transcribe(std::move(mediaAt), std::move(language));
  const auto log = QuorvelCore::logger(UnderstandingLiveModule::logCategory);
  if (!outcome) {
    logReadingEnded("transcription", outcome.error());
  } else if (const auto* transcript = std::get_if<Transcript>(&*outcome)) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(ContinuousClock::now() - started);
    // Only the number of words goes into the log, not what was said.
    log->info("transcribed {} in {} ms", transcript->words.size(), elapsed.count());
  } else {
    log->info("no transcription: {}", toString(std::get<TranscriptionUnavailable>(*outcome)));
  }
  co_return outcome;
}

}  // namespace quorvel
