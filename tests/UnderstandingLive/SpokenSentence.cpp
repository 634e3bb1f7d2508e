/*
 * Runs espeak-ng as a child process that writes a WAV file into the given folder, waits for it to
 * end and reads the file back in pieces. Each failure on the way marks the test as failed and
 * gives an empty result.
 */
#include "SpokenSentence.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include "UnderstandingLive/WavReader.h"

extern char** environ;

namespace quorvel::testing {

SpokenSentence speak(const std::string& sentence, const std::filesystem::path& folder, const std::string& voice,
                     int wordsPerMinute) {
  const std::filesystem::path wav = folder / "spoken.wav";
  std::vector<std::string> arguments = {
      "espeak-ng", "-v", voice, "-s", std::to_string(wordsPerMinute), "-w", wav.string(), sentence};
  // These pointers lead into the strings of `arguments`, which must stay unchanged until the child
  // has been started.
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  // posix_spawnp finds the end of the arguments by this null pointer.
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawnp(&child, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) {
    ADD_FAILURE() << "espeak-ng could not be started; tools/bootstrap installs it";
    return {};
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "espeak-ng failed";
    return {};
  }
  auto reader = WavReader::open(wav);
  if (!reader) {
    ADD_FAILURE() << reader.error().reason();
    return {};
  }
  SpokenSentence spoken{static_cast<int>(reader->sampleRate()), {}};
  std::vector<std::int16_t> piece(4096);
  for (;;) {
    const auto count = reader->read(piece);
    if (!count || *count == 0) {
      break;
    }
    // A read may fill only part of `piece`, so just the first `count` samples are taken.
    spoken.samples.insert(spoken.samples.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(*count));
  }
  return spoken;
}

}  // namespace quorvel::testing
