#pragma once
// Speech made with espeak-ng for the tests, read back as 16-bit mono samples.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::testing {

struct SpokenSentence {
  int sampleRate = 0;
  std::vector<std::int16_t> samples;
};

// Fails the running test when espeak-ng cannot speak. `voice` is an espeak-ng voice name and `wordsPerMinute`
// its speed.
SpokenSentence speak(const std::string& sentence, const std::filesystem::path& folder,
                     const std::string& voice = "en-us", int wordsPerMinute = 140);

}  // namespace quorvel::testing
