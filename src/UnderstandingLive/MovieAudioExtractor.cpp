#include "UnderstandingLive/MovieAudioExtractor.h"

#include <algorithm>
#include <cmath>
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
#include "QuorvelCore/FileSystemCalls.h"

namespace quorvel {
namespace {

using Outcome = Expected<std::optional<ExtractedAudio>, UnderstandingError>;

Expected<void, UnderstandingError> write(WavWriter& writer, const std::vector<MixedPiece>& pieces) {
  for (const MixedPiece& piece : pieces) {
    auto written = writer.appendSilence(piece.silence);
    if (written) {
      written = writer.appendSamples(piece.sound);
    }
    if (!written) {
      return unexpected(UnderstandingError::failed(written.error()));
    }
  }
  return {};
}

TrackMixer::Settings mixFor(const MovieSoundReader& reader) {
  TrackMixer::Settings settings;
  settings.trackCount = reader.trackCount();
  settings.sampleRate = MovieAudioExtractor::sampleRate;
  settings.gain = MovieAudioExtractor::trackVolume;
  if (const std::optional<double> end = reader.endSeconds()) {
    const double lastFrame = std::ceil((*end + 1) * static_cast<double>(MovieAudioExtractor::sampleRate));
    if (lastFrame < 9.0e18) {
      settings.silenceEnd = static_cast<std::int64_t>(lastFrame);
    }
  }
  return settings;
}

Expected<std::int64_t, UnderstandingError> mix(MovieSoundReader& reader, WavWriter& writer) {
  TrackMixer mixer(mixFor(reader));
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
      for (std::size_t track = 0; track < reader.trackCount(); ++track) {
        mixer.finish(track);
      }
    }
    if (auto written = write(writer, mixer.takeReady()); !written) {
      return unexpected(written.error());
    }
    if (!*more) {
      break;
    }
  }
  if (auto finished = writer.finish(); !finished) {
    return unexpected(UnderstandingError::failed(finished.error()));
  }
  return writer.frames();
}

Outcome extractNow(const std::filesystem::path& source, const std::filesystem::path& destination) {
  auto opened = MovieSoundReader::open(source, static_cast<int>(MovieAudioExtractor::sampleRate));
  if (!opened) {
    return unexpected(opened.error());
  }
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
  auto frames = mix(reader, *writer);
  if (!frames) {
    std::error_code ignored;
    std::filesystem::remove(destination, ignored);
    return unexpected(frames.error());
  }
  return std::optional<ExtractedAudio>(ExtractedAudio{destination, *frames, MovieAudioExtractor::sampleRate});
}

}  // namespace

double ExtractedAudio::seconds() const {
  return sampleRate > 0 ? static_cast<double>(frames) / static_cast<double>(sampleRate) : 0;
}

namespace MovieAudioExtractor {

Task<Outcome> extract(std::filesystem::path source, std::filesystem::path destination) {
  auto work = [&source, &destination] { return extractNow(source, destination); };
  co_return co_await runOn(globalExecutor(Priority::utility), std::move(work));
}

std::int64_t silentFrames(double start, std::int64_t written, std::int64_t sampleRate) {
  if (!std::isfinite(start) || start >= 2147483647.0) {
    return 0;
  }
  // Far beyond any real count, yet safe to convert.
  const double expected = std::min(std::round(start * static_cast<double>(sampleRate)), 4.0e18);
  if (!(expected > static_cast<double>(written))) {
    return 0;
  }
  return static_cast<std::int64_t>(expected) - written;
}

}  // namespace MovieAudioExtractor
}  // namespace quorvel
