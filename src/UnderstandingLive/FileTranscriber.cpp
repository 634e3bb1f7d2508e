/*
 * Drives one transcription as a coroutine: ask for the model's state, prepare the folder, extract
 * the sound, recognise it, then move the runs to movie times and assemble the words. Each step
 * runs only if the one before gave something to go on with. An unavailable model is returned as an
 * outcome, not as an error, whether it shows before the extraction or during the recognition.
 */
#include "UnderstandingLive/FileTranscriber.h"

#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Speech/TranscriptAssembler.h"
#include "UnderstandingLive/MovieAudioExtractor.h"
#include "QuorvelCore/Files/PrivateFolder.h"

namespace quorvel {
namespace {

// Removes the scratch file when the transcription ends, whichever way; a failure to remove is ignored.
class ScratchFile {
 public:
  explicit ScratchFile(std::filesystem::path path) : path_(std::move(path)) {}
  // A copy would remove the file while the other object still names it.
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The recogniser times runs in the scratch file, which leaves long silences out.
std::vector<TimedTextRun> atMovieTimes(std::vector<TimedTextRun> runs, const ExtractedAudio& audio) {
  for (TimedTextRun& run : runs) {
    // A run without a start stays without one; nothing but the start is changed.
    if (run.start) {
      run.start = audio.movieSeconds(*run.start);
    }
  }
  return runs;
}

}  // namespace

FileTranscriber::FileTranscriber(std::shared_ptr<SpeechFileRecognising> speech,
                                 std::function<std::string()> defaultLanguage, std::filesystem::path scratch)
    : speech_(std::move(speech)), defaultLanguage_(std::move(defaultLanguage)), scratch_(std::move(scratch)) {}

Task<Expected<TranscriptionOutcome, UnderstandingError>> FileTranscriber::transcribe(
    std::filesystem::path mediaAt, std::optional<std::string> language) {
  const std::string chosen = language ? *language : defaultLanguage_();
  const SpeechAssetState state = co_await speech_->assetState(chosen);
  if (const auto reason = unavailable(state)) {
    co_return *reason;
  }
  // The task may have been cancelled during the wait for the state; then no folder or scratch file
  // is made.
  if (isCancelled()) {
    co_return unexpected(UnderstandingError::cancelled());
  }
  if (auto prepared = preparePrivateFolder(scratch_); !prepared) {
    co_return unexpected(UnderstandingError::failed(prepared.error()));
  }

  // Declared before the extraction, so that a file left half written by a failure is removed as
  // well.
  const ScratchFile scratchFile(scratch_ / ("speech-" + Uuid::random().text() + ".wav"));
  const auto audio = co_await MovieAudioExtractor::extract(mediaAt, scratchFile.path());
  if (!audio) {
    co_return unexpected(audio.error());
  }
  // No extracted audio and audio of zero frames end alike, without asking the recogniser.
  if (!*audio || (*audio)->frames == 0) {
    co_return Transcript{{}, chosen};
  }
  if (isCancelled()) {
    co_return unexpected(UnderstandingError::cancelled());
  }
  const auto recognition = co_await speech_->recognise((*audio)->file, chosen);
  if (!recognition) {
    co_return unexpected(recognition.error());
  }
  if (const auto* reason = std::get_if<TranscriptionUnavailable>(&*recognition)) {
    co_return *reason;
  }
  const auto& recognised = std::get<RecognisedSpeech>(*recognition);
  co_return Transcript{TranscriptAssembler::words(atMovieTimes(recognised.runs, **audio), 0), recognised.language};
}

}  // namespace quorvel
