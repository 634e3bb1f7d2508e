#pragma once
// Movies made by the tests with the FFmpeg libraries: QuickTime files holding PCM sound tracks and,
// when asked, a tiny raw video track.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvel::testing {

struct TestSoundTrack {
  int sampleRate = 16000;
  int channels = 1;
  // Where the sound begins on the movie's time line, in samples of the track.
  std::int64_t firstSample = 0;
  // Interleaved channels.
  std::vector<std::int16_t> samples;
  // Samples per packet; the last packet may be shorter.
  int packetFrames = 1024;
};

// Fails the running test when the movie cannot be written.
void writeTestMovie(const std::filesystem::path& path, const std::vector<TestSoundTrack>& tracks,
                    bool withVideo = false);

// `frames` copies of `value` in every channel.
std::vector<std::int16_t> constantSound(std::int16_t value, std::int64_t frames, int channels = 1);

// The samples of a 16-bit mono WAV file after its 44-byte header.
std::vector<std::int16_t> wavSamples(const std::filesystem::path& path);

}  // namespace quorvel::testing
