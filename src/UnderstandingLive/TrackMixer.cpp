/*
 * Queues each track's samples as positioned blocks and sums them into 16-bit sound once their
 * stretch of the time line is settled. Callers add blocks and finish tracks, then collect the mix
 * with takeReady(). All tracks share one frontier, the count of frames already handed out: it only
 * moves forward, new blocks are placed at or after it, and blocks wholly behind it are released.
 */
#include "UnderstandingLive/TrackMixer.h"

#include <algorithm>

#include "AudioFiles/SampleConversion.h"
#include "UnderstandingLive/MovieAudioExtractor.h"

namespace quorvel {
namespace {

void appendSilence(std::vector<MixedPiece>& pieces, std::int64_t frames) {
  // A piece plays its silence before its sound, so silence after sound needs a new piece, while
  // successive silences add up in one.
  if (pieces.empty() || !pieces.back().sound.empty()) {
    pieces.emplace_back();
  }
  pieces.back().silence += frames;
}

std::vector<std::int16_t>& soundOfLastPiece(std::vector<MixedPiece>& pieces) {
  if (pieces.empty()) {
    pieces.emplace_back();
  }
  return pieces.back().sound;
}

}  // namespace

TrackMixer::TrackMixer(Settings settings) : settings_(settings), tracks_(settings.trackCount) {}

void TrackMixer::add(std::size_t track, std::optional<double> start, std::span<const float> samples) {
  // at() throws for a track number outside the configured count.
  Track& mixed = tracks_.at(track);
  std::int64_t position = mixed.position;
  if (start) {
    const std::int64_t gap = MovieAudioExtractor::silentFrames(*start, position, settings_.sampleRate);
    // Limits the gap. With silenceEnd 48000 and position 40000 at most 8000 silent frames are
    // laid; without silenceEnd the limit is sampleRate frames, one second.
    const std::int64_t allowed =
        settings_.silenceEnd ? std::max<std::int64_t>(*settings_.silenceEnd - position, 0) : settings_.sampleRate;
    position += std::min(gap, allowed);
  }
  // Frames before the frontier are already gone, so a late block is moved up to it whole.
  position = std::max(position, handedOut_);
  if (!samples.empty()) {
    Block block{position, {}};
    block.samples.reserve(samples.size());
    for (float sample : samples) {
      block.samples.push_back(sample * settings_.gain);
    }
    // Counts the samples queued on every track; dropPlayedBlocks() subtracts a block's samples
    // only when the whole block has been played.
    pendingFrames_ += samples.size();
    mixed.soundEnd = block.end();
    mixed.blocks.push_back(std::move(block));
  }
  // Advances even for an empty block, so a gap alone moves the track on. soundEnd does not, which
  // keeps trailing silence out of the final mix.
  mixed.position = position + static_cast<std::int64_t>(samples.size());
}

void TrackMixer::finish(std::size_t track) { tracks_.at(track).finished = true; }

std::vector<MixedPiece> TrackMixer::takeReady() {
  std::vector<MixedPiece> pieces;
  handOutUntil(readyEnd(), pieces);
  // Over the limit, the mix advances without the slowest track. Each pass reaches the end of the
  // earliest-ending front block and so releases at least that one, which is why the loop ends.
  while (pendingFrames_ > settings_.maximumPendingFrames) {
    handOutUntil(earliestBlockEnd().value_or(handedOut_), pieces);
  }
  return pieces;
}

// The lowest position among unfinished tracks, as those can still add sound there: 16000 and 24000
// give 16000. Once all are finished, the end of the last sound.
std::int64_t TrackMixer::readyEnd() const {
  std::optional<std::int64_t> slowest;
  std::int64_t soundEnd = 0;
  for (const Track& track : tracks_) {
    soundEnd = std::max(soundEnd, track.soundEnd);
    if (!track.finished) {
      slowest = std::min(slowest.value_or(track.position), track.position);
    }
  }
  return slowest.value_or(soundEnd);
}

std::optional<std::int64_t> TrackMixer::earliestBlockEnd() const {
  std::optional<std::int64_t> earliest;
  for (const Track& track : tracks_) {
    if (!track.blocks.empty()) {
      earliest = std::min(earliest.value_or(track.blocks.front().end()), track.blocks.front().end());
    }
  }
  return earliest;
}

void TrackMixer::handOutUntil(std::int64_t end, std::vector<MixedPiece>& pieces) {
  while (handedOut_ < end) {
    // The stretch up to the next place where some block begins or ends.
    std::int64_t next = end;
    bool sounding = false;
    // Must come first: afterwards each front block ends beyond the frontier, so `next` is always
    // greater than handedOut_ and the loop advances.
    dropPlayedBlocks();
    for (const Track& track : tracks_) {
      if (track.blocks.empty()) {
        continue;
      }
      const Block& block = track.blocks.front();
      // With blocks at 0 to 100 and 40 to 160, the stretches are 0 to 40, 40 to 100 and 100 to
      // 160.
      if (block.position <= handedOut_) {
        sounding = true;
        next = std::min(next, block.end());
      } else {
        next = std::min(next, block.position);
      }
    }
    if (!sounding) {
      appendSilence(pieces, next - handedOut_);
      handedOut_ = next;
      continue;
    }
    std::vector<std::int16_t>& sound = soundOfLastPiece(pieces);
    for (std::int64_t frame = handedOut_; frame < next; ++frame) {
      float sum = 0;
      for (const Track& track : tracks_) {
        if (!track.blocks.empty() && track.blocks.front().position <= frame) {
          const Block& block = track.blocks.front();
          // The index stays in range because the stretch never passes the end of a sounding front
          // block.
          sum += block.samples[static_cast<std::size_t>(frame - block.position)];
        }
      }
      sound.push_back(int16Sample(sum));
    }
    handedOut_ = next;
  }
  dropPlayedBlocks();
}

void TrackMixer::dropPlayedBlocks() {
  for (Track& track : tracks_) {
    while (!track.blocks.empty() && track.blocks.front().end() <= handedOut_) {
      pendingFrames_ -= track.blocks.front().samples.size();
      track.blocks.pop_front();
    }
  }
}

}  // namespace quorvel
