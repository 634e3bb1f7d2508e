/*
 * Converts a whole buffer to another rate through libswresample in one go. resample() first
 * settles the cases that need no converter or cannot have one, then asks makeConverter for a
 * configured context, sizes the output for the worst case, runs one pass with all the input and
 * one to drain the filter, and trims the result to what was produced.
 */
#include "AudioFiles/PCMResampler.h"

#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "QuorvelCore/FFmpeg/FFmpegPointers.h"

namespace quorvel::PCMResampler {
namespace {

// The SoX resampler at its best where the library was built with it, else the built-in one with a
// long filter.
OwnedResampler makeConverter(std::int64_t channels, int sourceRate, int targetRate) {
  AVChannelLayout layout{};
  av_channel_layout_default(&layout, static_cast<int>(channels));
  for (const bool soxr : {true, false}) {
    SwrContext* converter = nullptr;
    // Layout and sample format are the same on both sides, so only the rate changes. The options
    // below must be set before swr_init, which applies them.
    if (swr_alloc_set_opts2(&converter, &layout, AV_SAMPLE_FMT_FLT, targetRate, &layout, AV_SAMPLE_FMT_FLT, sourceRate,
                            0, nullptr) < 0) {
      continue;
    }
    if (soxr) {
      av_opt_set_int(converter, "resampler", SWR_ENGINE_SOXR, 0);
      av_opt_set_int(converter, "precision", 28, 0);
    } else {
      av_opt_set_int(converter, "filter_size", 64, 0);
      av_opt_set_int(converter, "phase_shift", 12, 0);
    }
    // A library built without SoX fails here on the first round; the context is then freed and the
    // second round starts from a fresh one with the built-in engine.
    if (swr_init(converter) >= 0) {
      av_channel_layout_uninit(&layout);
      return OwnedResampler(converter);
    }
    swr_free(&converter);
  }
  av_channel_layout_uninit(&layout);
  return nullptr;
}

// The upper bound makes the later casts to int defined; resample() has already refused rates that
// are not positive and finite.
bool isWholeRate(double rate) { return rate == std::trunc(rate) && rate <= std::numeric_limits<int>::max(); }

}  // namespace

Expected<PCMAudio, AudioFileError> resample(const PCMAudio& audio, double targetRate) {
  // Written as a negated comparison so that NaN is refused too.
  if (!(targetRate > 0) || !std::isfinite(targetRate)) return unexpected(AudioFileError::invalidSampleRate(targetRate));
  if (!audio.format.isValid()) return unexpected(AudioFileError::invalidFormat(audio.format));
  if (audio.format.sampleRate == targetRate) return audio;
  const std::int64_t channels = audio.format.channelCount;
  const PCMFormat target{targetRate, channels};
  // Less than one whole frame gives empty sound that still carries the target rate.
  if (static_cast<std::int64_t>(audio.samples.size()) < channels) return PCMAudio{target, {}};
  const std::int64_t frames = audio.frameCount();
  if (frames > std::numeric_limits<std::uint32_t>::max() || frames > std::numeric_limits<int>::max()) {
    return unexpected(AudioFileError::invalidFrameCount(frames));
  }
  const auto noConverter = [&] {
    return AudioFileError::conversionFailed("no converter exists from " +
                                            rateTextWithFraction(audio.format.sampleRate) + " Hz to " +
                                            rateTextWithFraction(targetRate) + " Hz.");
  };
  // The converter works in whole hertz.
  if (!isWholeRate(audio.format.sampleRate) || !isWholeRate(targetRate) || channels > 64) {
    return unexpected(noConverter());
  }
  const OwnedResampler converter =
      makeConverter(channels, static_cast<int>(audio.format.sampleRate), static_cast<int>(targetRate));
  if (!converter) return unexpected(noConverter());

  // Counted in frames, with 64 spare beyond the exact ratio: 1000 frames from 48000 to 24000 Hz
  // give 500 + 64 = 564.
  const double capacity = std::ceil(targetRate / audio.format.sampleRate * static_cast<double>(frames)) + 64;
  // Keeps the total of samples within int: stereo allows at most 1073741823 frames of capacity.
  if (capacity > std::numeric_limits<int>::max() / static_cast<double>(channels)) {
    return unexpected(AudioFileError::bufferAllocationFailed(target));
  }
  PCMAudio result{target, std::vector<float>(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(channels))};
  std::int64_t produced = 0;
  const auto* input = reinterpret_cast<const std::uint8_t*>(audio.samples.data());
  // All input at once, then a flush for what the filter still holds.
  for (const bool flushing : {false, true}) {
    // The flush continues right after the frames of the first pass; the offset is in samples,
    // hence the factor of channels.
    auto* out = reinterpret_cast<std::uint8_t*>(result.samples.data() + produced * channels);
    // Room is in frames per channel, as swr_convert expects, not in samples.
    const int room = static_cast<int>(static_cast<std::int64_t>(capacity) - produced);
    // Null input with a count of 0 tells the converter that no more is coming, so it gives out its
    // delayed tail. Without this the end of the sound would be missing.
    const int count = flushing ? swr_convert(converter.get(), &out, room, nullptr, 0)
                               : swr_convert(converter.get(), &out, room, &input, static_cast<int>(frames));
    if (count < 0) return unexpected(AudioFileError::conversionFailed("the converter reported an error."));
    produced += count;
  }
  // Cuts off the unused, zero-filled part of the capacity, which would otherwise be heard as
  // trailing silence.
  result.samples.resize(static_cast<std::size_t>(produced * channels));
  return result;
}

}  // namespace quorvel::PCMResampler
