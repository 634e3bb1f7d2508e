#include "AudioFiles/PCMFileReader.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include "AudioFiles/FFmpegInput.h"
#include "AudioFiles/SoundFileAccess.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"

namespace quorvel::PCMFileReader {
namespace {

// Plain audio containers only: a file that is really a movie or a playlist is no sound file here.
constexpr const char* audioFormats = "wav,caf,aiff,w64,flac,mp3,ogg,au";
// Samples per channel of one decoded frame, at most: far above what any sound codec produces.
constexpr std::int64_t largestFrame = 1 << 22;
constexpr const char* notAudio = "it is not an audio file this tool can read.";

// Turns decoded frames into interleaved floats in the channel layout and at the rate of the first
// frame. A stream may change its layout, sample format or rate from one frame to the next, so the
// resampler is made again for each frame that differs from those it was made for. FFmpeg's probe is no
// guide to the first frame: it reads ahead into the stream and may report a format met further on.
class FloatConversion {
 public:
  FloatConversion() = default;
  FloatConversion(const FloatConversion&) = delete;
  FloatConversion& operator=(const FloatConversion&) = delete;
  ~FloatConversion() {
    swr_free(&resampler_);
    av_channel_layout_uninit(&input_);
    av_channel_layout_uninit(&output_);
  }

  // FFmpeg's error code when the layout cannot be kept.
  int setOutput(const AVChannelLayout& layout, int rate) {
    rate_ = rate;
    if (const int copied = av_channel_layout_copy(&output_, &layout); copied < 0) return copied;
    if (output_.order == AV_CHANNEL_ORDER_UNSPEC) {
      const int channels = output_.nb_channels;
      av_channel_layout_uninit(&output_);
      av_channel_layout_default(&output_, channels);
    }
    return 0;
  }
  bool hasOutput() const { return rate_ > 0; }
  int channels() const { return output_.nb_channels; }
  int rate() const { return rate_; }

  bool fits(const AVFrame& frame) const {
    return resampler_ != nullptr && frame.format == inputFormat_ && frame.sample_rate == inputRate_ &&
           av_channel_layout_compare(&frame.ch_layout, &input_) == 0;
  }

  // A resampler for the frame's own layout, format and rate; FFmpeg's error code when there is none.
  int prepare(const AVFrame& frame) {
    swr_free(&resampler_);
    av_channel_layout_uninit(&input_);
    if (const int copied = av_channel_layout_copy(&input_, &frame.ch_layout); copied < 0) return copied;
    AVChannelLayout from = input_;
    if (from.order == AV_CHANNEL_ORDER_UNSPEC) av_channel_layout_default(&from, from.nb_channels);
    const auto format = static_cast<AVSampleFormat>(frame.format);
    if (const int made = swr_alloc_set_opts2(&resampler_, &output_, AV_SAMPLE_FMT_FLT, rate_, &from, format,
                                             frame.sample_rate, 0, nullptr);
        made < 0) {
      return made;
    }
    if (const int ready = swr_init(resampler_); ready < 0) {
      swr_free(&resampler_);
      return ready;
    }
    inputFormat_ = frame.format;
    inputRate_ = frame.sample_rate;
    return 0;
  }

  // Converts the frame (none: what the resampler still holds) into `samples`; the frames it gave, or
  // FFmpeg's error code.
  int convert(const AVFrame* frame, std::vector<float>& samples) {
    if (resampler_ == nullptr) return 0;
    const int frames = frame != nullptr ? frame->nb_samples : 0;
    const int capacity = swr_get_out_samples(resampler_, frames);
    if (capacity < 0) return capacity;
    samples.resize(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(channels()));
    auto* out = reinterpret_cast<std::uint8_t*>(samples.data());
    return swr_convert(resampler_, &out, capacity,
                       frame != nullptr ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, frames);
  }

 private:
  SwrContext* resampler_ = nullptr;
  AVChannelLayout input_{};
  int inputFormat_ = AV_SAMPLE_FMT_NONE;
  int inputRate_ = 0;
  AVChannelLayout output_{};
  int rate_ = 0;
};

class Decoding {
 public:
  static Expected<Decoding, AudioFileError> open(const std::filesystem::path& url) {
    auto file = SoundFileAccess::openForReading(url);
    if (!file) return unexpected(file.error());
    const auto bytes = SoundFileAccess::length(file->get());
    auto input = FFmpegInput::open(std::move(*file), audioFormats);
    if (!input) return unexpected(AudioFileError::cannotOpenFile(url, ffmpegErrorReason(input.error())));
    Decoding decoding(url, std::move(*input), bytes.value_or(0));
    if (auto ready = decoding.prepare(); !ready) return unexpected(ready.error());
    return decoding;
  }

  PCMFormat storedFormat() const {
    const AVCodecParameters& parameters = *stream_->codecpar;
    return {static_cast<double>(parameters.sample_rate), parameters.ch_layout.nb_channels};
  }

  // The stream's length when its header gives one, at the rate reading gives (the first frame is decoded
  // for it); else counted by decoding. FFmpeg's guess from the file's size and first bit rate (an MP3
  // with no frame count in its first frame) is no length: it misses every change of bit rate or sample
  // rate, so such a stream is counted too.
  Expected<std::int64_t, AudioFileError> length() {
    const bool timed = stream_->duration != AV_NOPTS_VALUE && stream_->duration >= 0 &&
                       input_.format()->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    std::int64_t frames = 0;
    auto counted = decode([&](const float*, std::int64_t count) {
      frames += count;
      return !timed;
    });
    if (!counted) return unexpected(counted.error());
    const int rate = static_cast<int>(outputFormat().sampleRate);
    if (!timed || rate <= 0) return frames;
    return av_rescale_q(stream_->duration, stream_->time_base, AVRational{1, rate});
  }

  // Decodes at least the first frame, whose format the result takes, even for an empty range.
  Expected<PCMAudio, AudioFileError> frames(std::int64_t begin, std::int64_t end) {
    PCMAudio audio;
    std::int64_t position = 0;
    auto decoded = decode([&](const float* samples, std::int64_t count) {
      const std::int64_t channels = conversion_->channels();
      // A header may claim far more than the file holds: never reserve beyond the file's bytes.
      if (position == 0 && end > begin) {
        audio.samples.reserve(static_cast<std::size_t>(std::min(end - begin, fileBytes_ / channels) * channels));
      }
      const std::int64_t from = std::clamp<std::int64_t>(begin - position, 0, count);
      const std::int64_t to = std::clamp<std::int64_t>(end - position, 0, count);
      audio.samples.insert(audio.samples.end(), samples + from * channels, samples + to * channels);
      position += count;
      return position < end;
    });
    if (!decoded) return unexpected(decoded.error());
    audio.format = outputFormat();
    if (!audio.format.isValid())
      return unexpected(AudioFileError::cannotOpenFile(url_, "its decoded format is not float32 PCM."));
    return audio;
  }

 private:
  Decoding(std::filesystem::path url, FFmpegInput input, std::int64_t fileBytes)
      : url_(std::move(url)), input_(std::move(input)), fileBytes_(fileBytes) {}

  // The first decoded frame's rate and channels; the header's when the stream holds no frame.
  PCMFormat outputFormat() const {
    if (conversion_->hasOutput()) return {static_cast<double>(conversion_->rate()), conversion_->channels()};
    return {static_cast<double>(decoder_->sample_rate), decoder_->ch_layout.nb_channels};
  }

  Expected<void, AudioFileError> prepare() {
    AVFormatContext* format = input_.format();
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) return unexpected(AudioFileError::cannotOpenFile(url_, notAudio));
    stream_ = format->streams[index];
    for (unsigned int other = 0; other < format->nb_streams; ++other) {
      if (static_cast<int>(other) != index) format->streams[other]->discard = AVDISCARD_ALL;
    }
    const AVCodec* codec = avcodec_find_decoder(stream_->codecpar->codec_id);
    if (codec == nullptr)
      return unexpected(AudioFileError::cannotOpenFile(url_, ffmpegErrorReason(AVERROR_DECODER_NOT_FOUND)));
    decoder_.reset(avcodec_alloc_context3(codec));
    if (!decoder_ || !packet_ || !frame_) return unexpected(AudioFileError::bufferAllocationFailed(storedFormat()));
    if (const int copied = avcodec_parameters_to_context(decoder_.get(), stream_->codecpar); copied < 0) {
      return unexpected(AudioFileError::cannotOpenFile(url_, ffmpegErrorReason(copied)));
    }
    const AVCodecID id = stream_->codecpar->codec_id;
    stampsRateLate_ = id == AV_CODEC_ID_MP1 || id == AV_CODEC_ID_MP2 || id == AV_CODEC_ID_MP3;
    decoder_->pkt_timebase = stream_->time_base;
    decoder_->max_samples = largestFrame;
    decoder_->thread_count = 1;
    if (const int opened = avcodec_open2(decoder_.get(), codec, nullptr); opened < 0) {
      return unexpected(AudioFileError::cannotOpenFile(url_, ffmpegErrorReason(opened)));
    }
    return {};
  }

  // Hands each decoded block, as interleaved floats, to `take` until it answers false or the stream ends.
  template <class Take>
  Expected<void, AudioFileError> decode(Take take) {
    bool wanted = true;
    // Converts a frame, or with none what the resampler still holds, and hands it over.
    const auto hand = [&](const AVFrame* frame) -> Expected<void, AudioFileError> {
      const int count = conversion_->convert(frame, converted_);
      if (count < 0) return unexpected(AudioFileError::readFailed(url_, ffmpegErrorReason(count)));
      if (wanted && count > 0) wanted = take(converted_.data(), static_cast<std::int64_t>(count));
      return {};
    };
    const auto handDecoded = [&]() -> Expected<void, AudioFileError> {
      if (!conversion_->hasOutput() && (frame_->sample_rate <= 0 || frame_->ch_layout.nb_channels <= 0 ||
                                        conversion_->setOutput(frame_->ch_layout, frame_->sample_rate) < 0)) {
        return unexpected(AudioFileError::cannotOpenFile(url_, "its decoded format is not float32 PCM."));
      }
      if (!conversion_->fits(*frame_)) {
        if (auto flushed = hand(nullptr); !flushed) return flushed;
        if (const int made = conversion_->prepare(*frame_); made < 0) {
          return unexpected(AudioFileError::readFailed(url_, ffmpegErrorReason(made)));
        }
      }
      return hand(frame_.get());
    };
    const auto drain = [&]() -> Expected<void, AudioFileError> {
      for (;;) {
        const int received = avcodec_receive_frame(decoder_.get(), frame_.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return {};
        if (received < 0) return unexpected(AudioFileError::readFailed(url_, ffmpegErrorReason(received)));
        if (stampsRateLate_) frame_->sample_rate = decoder_->sample_rate;
        auto handed = handDecoded();
        av_frame_unref(frame_.get());
        if (!handed) return handed;
      }
    };
    while (wanted) {
      const int read = av_read_frame(input_.format(), packet_.get());
      if (read == AVERROR_EOF) break;
      if (read < 0) return unexpected(AudioFileError::readFailed(url_, ffmpegErrorReason(read)));
      if (packet_->stream_index != stream_->index) {
        av_packet_unref(packet_.get());
        continue;
      }
      const int sent = avcodec_send_packet(decoder_.get(), packet_.get());
      av_packet_unref(packet_.get());
      if (sent < 0 && sent != AVERROR(EAGAIN))
        return unexpected(AudioFileError::readFailed(url_, ffmpegErrorReason(sent)));
      if (auto drained = drain(); !drained) return drained;
    }
    if (!wanted) return {};
    avcodec_send_packet(decoder_.get(), nullptr);
    if (auto drained = drain(); !drained) return drained;
    return hand(nullptr);
  }

  std::filesystem::path url_;
  FFmpegInput input_;
  std::int64_t fileBytes_;
  AVStream* stream_ = nullptr;
  OwnedCodecContext decoder_;
  std::unique_ptr<FloatConversion> conversion_{std::make_unique<FloatConversion>()};
  OwnedPacket packet_{av_packet_alloc()};
  FrameReference frame_{av_frame_alloc()};
  std::vector<float> converted_;
  // The MPEG audio decoders stamp a frame with the rate their context held before the frame was read
  // (for the first frame the probe's, after a change the old one), and only then give the context the
  // frame's own rate.
  bool stampsRateLate_ = false;
};

}  // namespace

Expected<PCMAudio, AudioFileError> read(const std::filesystem::path& url) {
  return read(url, 0, std::numeric_limits<std::int64_t>::max());
}

Expected<PCMAudio, AudioFileError> read(const std::filesystem::path& url, std::int64_t begin, std::int64_t end) {
  auto decoding = Decoding::open(url);
  if (!decoding) return unexpected(decoding.error());
  return decoding->frames(std::max<std::int64_t>(begin, 0), end);
}

Expected<PCMFormat, AudioFileError> format(const std::filesystem::path& url) {
  auto decoding = Decoding::open(url);
  if (!decoding) return unexpected(decoding.error());
  return decoding->storedFormat();
}

Expected<std::int64_t, AudioFileError> frameCount(const std::filesystem::path& url) {
  auto decoding = Decoding::open(url);
  if (!decoding) return unexpected(decoding.error());
  return decoding->length();
}

}  // namespace quorvel::PCMFileReader
