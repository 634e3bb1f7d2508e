#pragma once
// Puts a movie's sound into the form the speech recogniser reads: every sound track mixed at half
// volume into one channel at 16 kHz, written as a 16-bit PCM WAV file. Gaps in the sound become
// silence, so a time in the WAV file is the same time in the movie and word times need no shift.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

struct ExtractedAudio {
  std::filesystem::path file;
  // After the header, silence included; one frame is one 16-bit sample.
  std::int64_t frames = 0;
  std::int64_t sampleRate = 0;

  // 0 when the rate is not positive.
  double seconds() const;

  bool operator==(const ExtractedAudio&) const = default;
};

namespace MovieAudioExtractor {

inline constexpr std::int64_t sampleRate = 16000;
inline constexpr float trackVolume = 0.5F;

// Runs on the utility pool; the calling task waits without blocking its executor. Nothing (and no
// file, not even the destination's folder) for a movie without sound. The destination's folder is
// made when missing and a file there is replaced. Fails with `unreadable` when the movie cannot be
// opened or decoded, `cancelled` when the calling task is cancelled while the sound is read, and
// `failed` with the errno value of a file error; after a failure no file is left at the destination.
// Silence never reaches more than one second past the movie's end.
Task<Expected<std::optional<ExtractedAudio>, UnderstandingError>> extract(std::filesystem::path source,
                                                                          std::filesystem::path destination);

// How many silent frames go before sound that starts at `start` seconds when `written` frames are
// already there: the frame nearest to start × rate (halves away from zero) less `written`, never
// negative; 0 for a start that is not finite or not below 2147483647.
std::int64_t silentFrames(double start, std::int64_t written, std::int64_t sampleRate);

}  // namespace MovieAudioExtractor

}  // namespace quorvel
