#pragma once
// What recognising the speech of a sound file gives: the recognised text in timed runs together with
// the language of the model that was used, or why the file cannot be recognised now.
#include <string>
#include <variant>
#include <vector>

#include "Understanding/Speech/SpeechAssetState.h"
#include "Understanding/Speech/TranscriptAssembler.h"

namespace quorvel {

struct RecognisedSpeech {
  // In spoken order, times relative to the start of the file.
  std::vector<TimedTextRun> runs;
  // BCP 47 tag of the model's language; it may differ in form from the tag asked for.
  std::string language;

  bool operator==(const RecognisedSpeech&) const = default;
};

using SpeechFileRecognition = std::variant<RecognisedSpeech, TranscriptionUnavailable>;

}  // namespace quorvel
