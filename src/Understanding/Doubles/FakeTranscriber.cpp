/*
 * Records movie and language as one request and gives the scripted outcome, whichever language was
 * asked for.
 */
#include "Understanding/Doubles/FakeTranscriber.h"

namespace quorvel {

const Transcript& FakeTranscriber::sample() {
  // The words follow each other without gaps: "Welcome" starts at 0.4 and lasts 0.5, so "to"
  // starts at 0.9.
  static const Transcript transcript{
      {{"Welcome", 0.4, 0.5}, {"to", 0.9, 0.1}, {"the", 1.0, 0.1}, {"lecture", 1.1, 0.6}}, "en-US"};
  return transcript;
}

Task<Expected<TranscriptionOutcome, UnderstandingError>> FakeTranscriber::transcribe(
    std::filesystem::path mediaAt, std::optional<std::string> language) {
  co_return script_.answer({std::move(mediaAt), std::move(language)});
}

}  // namespace quorvel
