/*
 * Turns microphone blocks of changing formats into the single format the movie's microphone track
 * is fed with. A block passes through a cached resampler that is rebuilt when the encoding,
 * channel count or rate differs from the last one, and the result lies in a buffer that the
 * resampler's holder owns. The packing of samples, or of silence, into a timed block is separate
 * and keeps no state.
 */
#include "VideoCapture/MicrophoneSound.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "VideoCapture/HostNanoseconds.h"

namespace quorvel {
namespace {

// Room the converter may need beyond the converted length of one block.
constexpr std::int64_t microphoneSpareFrames = 64;

}  // namespace

struct MicrophoneSound::Converter {
  SoundSampleBuffer::Encoding encoding = SoundSampleBuffer::Encoding::float32;
  int channels = 0;
  double rate = 0;
  OwnedResampler context;
  std::vector<float> output;

  // The rate is compared exactly, since a resampler is set up for one rate.
  bool fits(const SoundSampleBuffer& buffer) const {
    return buffer.encoding == encoding && buffer.channelCount == channels && buffer.sampleRate == rate;
  }

  // Every channel into the one output channel with the weight 1/n, so that the output is their mean and
  // no layout of the resampler's own decides the mix.
  static std::unique_ptr<Converter> make(const SoundSampleBuffer& buffer) {
    auto converter = std::make_unique<Converter>();
    converter->encoding = buffer.encoding;
    converter->channels = buffer.channelCount;
    converter->rate = buffer.sampleRate;
    const int inputRate = static_cast<int>(std::lround(buffer.sampleRate));
    // The resampler takes whole rates: 44100.0 passes, while 44100.5 rounds to another number and
    // is refused.
    if (inputRate < 1 || static_cast<double>(inputRate) != buffer.sampleRate) return nullptr;
    AVChannelLayout input{};
    av_channel_layout_default(&input, buffer.channelCount);
    // Above two channels just the count is given, without speaker positions, because the weights
    // below treat all channels alike.
    if (buffer.channelCount > 2) {
      av_channel_layout_uninit(&input);
      input.order = AV_CHANNEL_ORDER_UNSPEC;
      input.nb_channels = buffer.channelCount;
    }
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    SwrContext* context = nullptr;
    const AVSampleFormat format =
        buffer.encoding == SoundSampleBuffer::Encoding::float32 ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    const int made =
        swr_alloc_set_opts2(&context, &mono, AV_SAMPLE_FMT_FLT, sampleRate, &input, format, inputRate, 0, nullptr);
    av_channel_layout_uninit(&input);
    // Owned before the checks, so the early returns free it.
    converter->context.reset(context);
    if (made < 0 || context == nullptr) return nullptr;
    // The matrix has to be set before swr_init. Four channels get 0.25 each, so full scale on all
    // of them gives full scale and not four times that.
    const std::vector<double> weights(static_cast<std::size_t>(buffer.channelCount), 1.0 / buffer.channelCount);
    if (swr_set_matrix(context, weights.data(), buffer.channelCount) < 0 || swr_init(context) < 0) return nullptr;
    return converter;
  }
};

// Defined here because the unique_ptr member needs the complete Converter, which the header only
// declares.
MicrophoneSound::MicrophoneSound() = default;
MicrophoneSound::~MicrophoneSound() = default;

std::optional<std::span<const float>> MicrophoneSound::convert(const SoundSampleBuffer& buffer) {
  if (!buffer.isReadablePCM()) return std::nullopt;
  if (!converter_ || !converter_->fits(buffer)) {
    converter_ = Converter::make(buffer);
    if (!converter_) return std::nullopt;
  }
  const std::int64_t frames = buffer.frameCount;
  // The expected length, rounded up: 480 frames at 44.1 kHz give 522.4, so 523, and with the spare
  // frames room for at least 587.
  const double converted = std::ceil(static_cast<double>(frames) * sampleRate / buffer.sampleRate);
  // The resampler counts frames in int, so longer blocks are refused before the casts below.
  if (frames > INT_MAX || converted + microphoneSpareFrames > INT_MAX) return std::nullopt;
  // An upper bound that includes frames held back from earlier blocks.
  const int capacity = swr_get_out_samples(converter_->context.get(), static_cast<int>(frames));
  if (capacity < 0) return std::nullopt;
  const auto room = static_cast<std::size_t>(
      std::max<std::int64_t>(capacity, static_cast<std::int64_t>(converted) + microphoneSpareFrames));
  // The buffer grows but is not shrunk, so steady blocks cause no new allocation.
  if (converter_->output.size() < room) converter_->output.resize(room);
  auto* out = reinterpret_cast<std::uint8_t*>(converter_->output.data());
  const auto* in = reinterpret_cast<const std::uint8_t*>(buffer.bytes.data());
  // Both formats are interleaved, so one pointer on each side covers all channels.
  const int count = swr_convert(converter_->context.get(), &out, static_cast<int>(room), &in, static_cast<int>(frames));
  if (count < 0) return std::nullopt;
  return std::span<const float>(converter_->output.data(), static_cast<std::size_t>(count));
}

std::optional<std::shared_ptr<const SoundSampleBuffer>> MicrophoneSound::sampleBuffer(
    std::optional<std::span<const float>> samples, std::int64_t count, std::int64_t nanoseconds) {
  if (count < 1 || (samples && static_cast<std::int64_t>(samples->size()) < count)) return std::nullopt;
  auto buffer = std::make_shared<SoundSampleBuffer>();
  buffer->channelCount = 1;
  buffer->sampleRate = sampleRate;
  buffer->frameCount = count;
  buffer->presentationTime = captureTimeOfNanoseconds(nanoseconds);
  buffer->bytes.resize(static_cast<std::size_t>(count) * sizeof(float));
  // Without samples the bytes stay as resize left them, which is the silence.
  if (samples) std::memcpy(buffer->bytes.data(), samples->data(), buffer->bytes.size());
  return buffer;
}

}  // namespace quorvel
