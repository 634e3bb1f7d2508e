#pragma once
// Transcribes a movie whatever recogniser does the listening: chooses the language, checks its
// model, puts the movie's sound into a scratch WAV file, has the recogniser recognise that file,
// turns its runs into words and removes the scratch file, however the transcription ends. The
// scratch file lives in a folder only this user can enter, named "speech-" + a new UUID + ".wav",
// so concurrent transcriptions never share one.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Understanding/Speech/Transcribing.h"
#include "UnderstandingLive/SpeechFileRecognising.h"

namespace quorvel {

class FileTranscriber final : public Transcribing {
 public:
  // `defaultLanguage` is called at most once per transcription, from any thread, and only when the
  // caller names no language. `scratch` is made (mode 0700) when missing.
  FileTranscriber(std::shared_ptr<SpeechFileRecognising> speech, std::function<std::string()> defaultLanguage,
                  std::filesystem::path scratch);

  // A language without a model, or with a missing one, gives the reason at once, before any sound is
  // extracted. A movie without sound gives a transcript without words in the chosen language;
  // otherwise the words carry movie times and the language the recogniser used. Fails with the
  // extractor's and the recogniser's errors, `cancelled` when the calling task is cancelled, and
  // `failed` with an errno value when the scratch folder cannot be made private.
  Task<Expected<TranscriptionOutcome, UnderstandingError>> transcribe(std::filesystem::path mediaAt,
                                                                      std::optional<std::string> language) override;

 private:
  std::shared_ptr<SpeechFileRecognising> speech_;
  std::function<std::string()> defaultLanguage_;
  std::filesystem::path scratch_;
};

}  // namespace quorvel
