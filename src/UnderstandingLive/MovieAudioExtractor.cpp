/*
 * Turns a movie's sound into a WAV file and a list of the silences left out of it. The reader's
 * decoded blocks go into the mixer, which hands back pieces of silence followed by sound; the
 * scratch writer shortens each silence and notes the cut at the file's current frame. The list
 * keeps the file's order and running totals, so converting a file time to movie time needs only
 * one entry of it.
 */
#include "UnderstandingLive/MovieAudioExtractor.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "MovieFiles/MovieSoundReader.h"
#include "UnderstandingLive/TrackMixer.h"
#include "UnderstandingLive/WavWriter.h"
#include "QuorvelCore/Files/FileSystemCalls.h"

namespace quorvel {
namespace {

using Outcome = Expected<std::optional<ExtractedAudio>, UnderstandingError>;

// Writes the mix, each silence cut down to what the file keeps of it. The pause kept of a long
// silence is split around the part left out, so that its second half is the silence just before the
// sound that follows, at the right movie times: a word heard a little early keeps its time.
class ScratchWriter {
 public:
  explicit ScratchWriter(WavWriter& writer) : writer_(writer) {}

  Expected<void, UnderstandingError> write(const std::vector<MixedPiece>& pieces) {
    for (const MixedPiece& piece : pieces) {
      // `keptSilence_` runs on over all calls of `write`, so the limit holds for the whole file
      // and not for one batch of pieces.
      const std::int64_t kept = MovieAudioExtractor::keptSilence(piece.silence, keptSilence_);
      keptSilence_ += kept;
      auto written = writer_.appendSilence(kept / 2);
      if (written && kept < piece.silence) {
        // Must come between the two halves, because `skip` records the writer's current frame. A
        // first silence of 48000 frames keeps 16000: 8000 are written, 32000 are noted as skipped
        // at frame 8000, and 8000 more follow.
        skip(piece.silence - kept);
      }
      if (written) {
        written = writer_.appendSilence(kept - kept / 2);
      }
      if (written) {
        written = writer_.appendSamples(piece.sound);
      }
      if (!written) {
        return unexpected(UnderstandingError::failed(written.error()));
      }
    }
    return {};
  }

  std::vector<SkippedSilence> skipped() && { return std::move(skipped_); }

 private:
  void skip(std::int64_t frames) {
    const std::int64_t behind = (skipped_.empty() ? 0 : skipped_.back().behind) + frames;
    // Nothing was written since the last skip, as happens once no more silence may be kept and a
    // piece has no sound. The entry is widened instead of doubled, which keeps the frames strictly
    // ascending.
    if (!skipped_.empty() && skipped_.back().at == writer_.frames()) {
      skipped_.back().behind = behind;
    } else {
      skipped_.push_back({writer_.frames(), behind});
    }
  }

  WavWriter& writer_;
  std::int64_t keptSilence_ = 0;
  std::vector<SkippedSilence> skipped_;
};

TrackMixer::Settings mixFor(const MovieSoundReader& reader) {
  TrackMixer::Settings settings;
  settings.trackCount = reader.trackCount();
  settings.sampleRate = MovieAudioExtractor::sampleRate;
  settings.gain = MovieAudioExtractor::trackVolume;
  if (const std::optional<double> end = reader.endSeconds()) {
    // One second of slack past the end. The check below keeps the conversion to an integer
    // defined: a NaN or a value too large for 64 bits leaves the mixer's default in place.
    const double lastFrame = std::ceil((*end + 1) * static_cast<double>(MovieAudioExtractor::sampleRate));
    if (lastFrame < 9.0e18) {
      settings.silenceEnd = static_cast<std::int64_t>(lastFrame);
    }
  }
  return settings;
}

Expected<std::vector<SkippedSilence>, UnderstandingError> mix(MovieSoundReader& reader, WavWriter& writer) {
  TrackMixer mixer(mixFor(reader));
  ScratchWriter scratch(writer);
  const MovieSoundReader::Visitor add = [&mixer](const MovieSoundReader::Block& block) {
    mixer.add(block.track, block.start, block.samples);
  };
  for (;;) {
    // Checked between packets, so a cancellation never lands in the middle of a write.
    if (isCancelled()) {
      return unexpected(UnderstandingError::cancelled());
    }
    auto more = reader.readNext(add);
    if (!more) {
      return unexpected(more.error());
    }
    if (!*more) {
      // Every track is finished before the last `takeReady`, so that this same round still writes
      // what the mixer held back; the loop ends only after that write.
      for (std::size_t track = 0; track < reader.trackCount(); ++track) {
        mixer.finish(track);
      }
    }
    if (auto written = scratch.write(mixer.takeReady()); !written) {
      return unexpected(written.error());
    }
    if (!*more) {
      break;
    }
  }
  if (auto finished = writer.finish(); !finished) {
    return unexpected(UnderstandingError::failed(finished.error()));
  }
  return std::move(scratch).skipped();
}

Outcome extractNow(const std::filesystem::path& source, const std::filesystem::path& destination) {
  auto opened = MovieSoundReader::open(source, static_cast<int>(MovieAudioExtractor::sampleRate));
  if (!opened) {
    return unexpected(opened.error());
  }
  // A movie without sound returns here, before the folder or the file is made.
  if (!*opened) {
    return std::optional<ExtractedAudio>();
  }
  MovieSoundReader& reader = **opened;

  if (const auto made = destination.has_parent_path()
                            ? FileSystemCalls::live().makeFolders(destination.parent_path(), 0777)
                            : Expected<void, int>();
      !made) {
    return unexpected(UnderstandingError::failed(made.error()));
  }
  auto writer = WavWriter::create(destination, MovieAudioExtractor::sampleRate);
  if (!writer) {
    return unexpected(UnderstandingError::failed(writer.error()));
  }
  auto skipped = mix(reader, *writer);
  if (!skipped) {
    // An error in removing the file is dropped, so that the caller learns why the mix failed.
    std::error_code ignored;
    std::filesystem::remove(destination, ignored);
    return unexpected(skipped.error());
  }
  return std::optional<ExtractedAudio>(
      ExtractedAudio{destination, writer->frames(), MovieAudioExtractor::sampleRate, std::move(*skipped)});
}

}  // namespace

double ExtractedAudio::seconds() const {
  return sampleRate > 0 ? static_cast<double>(frames) / static_cast<double>(sampleRate) : 0;
}

double ExtractedAudio::movieSeconds(double fileSeconds) const {
  if (sampleRate <= 0) {
    return fileSeconds;
  }
  const double rate = static_cast<double>(sampleRate);
  const double frame = fileSeconds * rate;
  // The first skip that the time has not reached yet.
  const auto after = std::upper_bound(skipped.begin(), skipped.end(), frame, [](double at, const SkippedSilence& skip) {
    return at < static_cast<double>(skip.at) - 0.5;
  });
  if (after == skipped.begin()) {
    return fileSeconds;
  }
  return fileSeconds + static_cast<double>(std::prev(after)->behind) / rate;
}

namespace MovieAudioExtractor {

Task<Outcome> extract(std::filesystem::path source, std::filesystem::path destination) {
  // Capturing by reference works because both paths live in this coroutine's frame, which stays
  // suspended until the work is done.
  auto work = [&source, &destination] { return extractNow(source, destination); };
  co_return co_await runOn(globalExecutor(Priority::utility), std::move(work));
}

std::int64_t silentFrames(double start, std::int64_t written, std::int64_t sampleRate) {
  if (!std::isfinite(start) || start >= 2147483647.0) {
    return 0;
  }
  // Far beyond any real count, yet safe to convert.
  const double expected = std::min(std::round(start * static_cast<double>(sampleRate)), 4.0e18);
  // Sound that starts at or before the frames already written needs no silence. A start of 1.5 s
  // at 16000 is frame 24000: after 20000 written frames 4000 are missing, after 25000 none.
  if (!(expected > static_cast<double>(written))) {
    return 0;
  }
  return static_cast<std::int64_t>(expected) - written;
}

std::int64_t keptSilence(std::int64_t frames, std::int64_t kept) {
  // What is left of the 960000 frames allowed in all, never below zero, since `std::clamp` needs
  // ordered bounds. With 950000 kept, a silence of 48000 is first cut to 16000 and then to the
  // remaining 10000.
  const std::int64_t left = std::max<std::int64_t>(largestKeptSilence - kept, 0);
  return std::clamp<std::int64_t>(std::min(frames, longestKeptPause), 0, left);
}

}  // namespace MovieAudioExtractor
}  // namespace quorvel
