#pragma once
// A file recogniser that answers what the test sets and notes how it was called, and whether the
// sound file it was given existed and held a WAV header at that moment.
#include <filesystem>
#include <string>
#include <vector>

#include "QuorvelCore/TemporaryFolder.h"
#include "UnderstandingLive/SpeechFileRecognising.h"

namespace quorvel::testing {

class FakeSpeechFileRecogniser final : public SpeechFileRecognising {
 public:
  SpeechAssetState state = SpeechAssetState::installed;
  Expected<SpeechFileRecognition, UnderstandingError> answer = RecognisedSpeech{{}, "en-US"};

  std::vector<std::string> askedStates;
  std::vector<std::string> recognisedLanguages;
  std::vector<std::filesystem::path> files;
  bool fileWasWav = false;

  Task<SpeechAssetState> assetState(std::string forLanguage) override {
    askedStates.push_back(forLanguage);
    co_return state;
  }

  Task<Expected<SpeechFileRecognition, UnderstandingError>> recognise(std::filesystem::path audioFileAt,
                                                                      std::string language) override {
    recognisedLanguages.push_back(language);
    files.push_back(audioFileAt);
    fileWasWav = readFile(audioFileAt).starts_with("RIFF");
    co_return answer;
  }
};

}  // namespace quorvel::testing
