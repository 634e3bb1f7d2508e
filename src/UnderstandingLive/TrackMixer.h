#pragma once
// Lays the sound of several tracks on one time line and mixes it, each track at the same gain. A
// track's blocks follow one another unless a block's start time leaves a gap, which is filled with
// silence; a block that starts before the track's previous one ended is kept whole and follows it
// (overlapping sound is never trimmed). Mixed frames are handed out once every track has passed
// them, so only the stretch that the slowest track has not reached yet is held in memory, and never
// more than a fixed amount of it: beyond that the slowest track is left behind and its late sound
// comes after what was already handed out.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace quorvel {

// One stretch of the mix: `silence` zero frames, then the frames of `sound`.
struct MixedPiece {
  std::int64_t silence = 0;
  std::vector<std::int16_t> sound;

  bool operator==(const MixedPiece&) const = default;
};

class TrackMixer {
 public:
  struct Settings {
    std::size_t trackCount = 1;
    std::int64_t sampleRate = 16000;
    float gain = 1;
    // No silence is laid past this frame; without it a single gap is at most one second long. Start
    // times come from the file, so this keeps a forged time from producing endless silence.
    std::optional<std::int64_t> silenceEnd;
    // Mixed frames waiting for the slowest track, at most.
    std::size_t maximumPendingFrames = 480000;
  };

  explicit TrackMixer(Settings settings);

  // Samples in [-1, 1]. `start` is the block's time in seconds on the movie's time line; without one
  // the block follows the track's previous one.
  void add(std::size_t track, std::optional<double> start, std::span<const float> samples);
  // The track delivers no more sound.
  void finish(std::size_t track);
  // Every frame that no track can change any more, in order. Once every track has finished, that is
  // all the sound: nothing follows the last block.
  std::vector<MixedPiece> takeReady();

 private:
  struct Block {
    std::int64_t position;
    std::vector<float> samples;
    std::int64_t end() const { return position + static_cast<std::int64_t>(samples.size()); }
  };
  struct Track {
    std::int64_t position = 0;
    std::int64_t soundEnd = 0;
    bool finished = false;
    std::deque<Block> blocks;
  };

  std::int64_t readyEnd() const;
  std::optional<std::int64_t> earliestBlockEnd() const;
  void handOutUntil(std::int64_t end, std::vector<MixedPiece>& pieces);
  void dropPlayedBlocks();

  Settings settings_;
  std::vector<Track> tracks_;
  std::int64_t handedOut_ = 0;
  std::size_t pendingFrames_ = 0;
};

}  // namespace quorvel
