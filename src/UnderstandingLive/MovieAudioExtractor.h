#pragma once
// Puts a movie's sound into the form the speech recogniser reads: every sound track mixed at half
// volume into one channel at 16 kHz, written as a 16-bit PCM WAV file. Gaps in the sound become
// silence, but only a short pause of each, and only so much in all: start times come from the file,
// so the WAV file's size follows the sound the movie really holds, never the times it claims. What
// is left out is noted, so that a time in the WAV file still gives the time in the movie.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

// Where the WAV file leaves silence of the movie out: from the file's frame `at` on, the movie's time
// is `behind` frames (all silence left out so far) further on than the file's.
struct SkippedSilence {
  std::int64_t at = 0;
  std::int64_t behind = 0;

  bool operator==(const SkippedSilence&) const = default;
};

struct ExtractedAudio {
  std::filesystem::path file;
  // After the header, silence included; one frame is one 16-bit sample.
  std::int64_t frames = 0;
  std::int64_t sampleRate = 0;
  // In the file's order, at most one at each frame.
  std::vector<SkippedSilence> skipped;

  // Of the file; 0 when the rate is not positive.
  double seconds() const;
  // The time in the movie of a time in the file, both in seconds: the file's time with every silence
  // left out before it added back. A silence counts from half a frame before it on.
  double movieSeconds(double fileSeconds) const;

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
// Silence never reaches more than one second past the movie's end. The file holds at most
// `largestKeptSilence` frames of silence, however many gaps the sound has, and never takes the last
// free space of its volume (`failed` with ENOSPC instead, see WavWriter).
Task<Expected<std::optional<ExtractedAudio>, UnderstandingError>> extract(std::filesystem::path source,
                                                                          std::filesystem::path destination);

// How many silent frames go before sound that starts at `start` seconds when `written` frames are
// already there: the frame nearest to start × rate (halves away from zero) less `written`, never
// negative; 0 for a start that is not finite or not below 2147483647.
std::int64_t silentFrames(double start, std::int64_t written, std::int64_t sampleRate);

// Enough of a gap for the recogniser to hear a pause between what comes before and after it.
inline constexpr std::int64_t longestKeptPause = sampleRate;
inline constexpr std::int64_t largestKeptSilence = 60 * sampleRate;

// How many frames of a silence of `frames` go into the file when `kept` frames of silence are there
// already: the whole of a short one, at most `longestKeptPause`, and never more than makes
// `largestKeptSilence` in all.
std::int64_t keptSilence(std::int64_t frames, std::int64_t kept);

}  // namespace MovieAudioExtractor

}  // namespace quorvel
