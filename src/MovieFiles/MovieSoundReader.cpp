/*
 * Demuxes a movie packet by packet and sends each sound track through its own chain: a decoder, a
 * converter to float at the wanted rate, and a mean over the channels. The caller repeats readNext
 * until it gives false, and that last call empties the decoders and converters. A converter serves
 * as long as a track's format and time line run on; a change or a gap flushes it and makes a new
 * one. The tracks share one packet, one frame and two sample buffers, so a block's samples hold
 * only until the visitor returns.
 */
#include "MovieFiles/MovieSoundReader.h"

#include <cerrno>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include "MovieFiles/MovieContainer.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"

namespace quorvel {
namespace {

// Samples per channel of one decoded frame, at most: far above what any sound codec produces.
constexpr std::int64_t largestFrame = 1 << 22;

// Undoes FFmpeg's negation where there is an errno to report: -5 becomes 5, while a tag such as
// AVERROR_INVALIDDATA lies far below -4095 and is passed on unchanged.
UnderstandingError failureOf(int ffmpegError) {
  // FFmpeg wraps errno values as their negatives; other codes are tags of its own.
  constexpr int largestErrno = 4095;
  if (ffmpegError < 0 && ffmpegError >= -largestErrno) {
    return UnderstandingError::failed(-ffmpegError);
  }
  return UnderstandingError::failed(ffmpegError);
}

// One sound track: its decoder, and a converter made for the format of the frames it decodes.
struct Track {
  AVRational timeBase{};
  OwnedCodecContext decoder;
  OwnedResampler converter;
  // Format and rate are those of the frames going into the converter, kept to notice a change; the
  // layout serves both its input and its output.
  AVSampleFormat convertedFormat = AV_SAMPLE_FMT_NONE;
  int convertedRate = 0;
  AVChannelLayout convertedLayout{};
  // Where the track's next frame should begin, in the stream's time base, when known.
  std::optional<std::int64_t> expectedTimestamp;

  // Not copyable, because the layout may own memory that two copies would both free.
  Track() = default;
  Track(const Track&) = delete;
  Track& operator=(const Track&) = delete;
  ~Track() { av_channel_layout_uninit(&convertedLayout); }
};

}  // namespace

struct MovieSoundReader::State {
  int sampleRate = 0;
  // Optional only because State is made before the file is opened; it is filled by the time a
  // reader exists.
  std::optional<MovieContainer> container;
  // A deque never moves its tracks, which own their converters and layouts.
  std::deque<Track> tracks;
  // Maps FFmpeg's stream index to an index in `tracks`, with -1 for streams that are not sound:
  // video, sound, sound gives {-1, 0, 1}.
  std::vector<int> trackOfStream;
  OwnedPacket packet{av_packet_alloc()};
  FrameReference frame{av_frame_alloc()};
  // Scratch buffers that every track's conversion overwrites: interleaved samples first, then
  // their mean, which the visitor's span points into.
  std::vector<float> converted;
  std::vector<float> mono;
  bool ended = false;

  Expected<void, UnderstandingError> decode(std::size_t index, const AVPacket* data, const Visitor& visit);
  Expected<void, UnderstandingError> take(std::size_t index, const AVFrame& decoded, const Visitor& visit);
  Expected<void, UnderstandingError> prepareConverter(std::size_t index, const AVFrame& decoded, const Visitor& visit);
  Expected<void, UnderstandingError> convert(std::size_t index, const AVFrame* decoded, std::optional<double> start,
                                             const Visitor& visit);
};

MovieSoundReader::MovieSoundReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieSoundReader::MovieSoundReader(MovieSoundReader&&) noexcept = default;
MovieSoundReader& MovieSoundReader::operator=(MovieSoundReader&&) noexcept = default;
MovieSoundReader::~MovieSoundReader() = default;

Expected<std::optional<MovieSoundReader>, UnderstandingError> MovieSoundReader::open(const std::filesystem::path& movie,
                                                                                     int sampleRate) {
  auto state = std::make_unique<State>();
  state->sampleRate = sampleRate;
  if (!state->packet || !state->frame) {
    return unexpected(UnderstandingError::failed(ENOMEM));
  }
  auto container = MovieContainer::open(movie);
  if (!container) {
    return unexpected(container.error());
  }
  state->container.emplace(std::move(*container));
  AVFormatContext* format = state->container->format();

  state->trackOfStream.assign(format->nb_streams, -1);
  for (unsigned int index = 0; index < format->nb_streams; ++index) {
    AVStream* stream = format->streams[index];
    if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
      // Asks the demuxer to drop this stream's packets, so that pictures are not handed on just to
      // be skipped.
      stream->discard = AVDISCARD_ALL;
      continue;
    }
    // One sound track that cannot be decoded fails the whole movie, rather than being left out
    // unnoticed.
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) {
      return unexpected(UnderstandingError::unreadable());
    }
    Track& track = state->tracks.emplace_back();
    track.timeBase = stream->time_base;
    track.decoder.reset(avcodec_alloc_context3(codec));
    if (!track.decoder || avcodec_parameters_to_context(track.decoder.get(), stream->codecpar) < 0) {
      return unexpected(UnderstandingError::unreadable());
    }
    // The decoder needs the time base to move a frame's timestamp when it trims samples from its
    // beginning.
    track.decoder->pkt_timebase = stream->time_base;
    // Has to be set before the codec opens and decodes; a frame with more samples per channel is
    // then refused by the decoder.
    track.decoder->max_samples = largestFrame;
    track.decoder->thread_count = 1;
    if (avcodec_open2(track.decoder.get(), codec, nullptr) < 0) {
      return unexpected(UnderstandingError::unreadable());
    }
    state->trackOfStream[index] = static_cast<int>(state->tracks.size() - 1);
  }
  if (state->tracks.empty()) {
    return std::optional<MovieSoundReader>();
  }
  return std::optional<MovieSoundReader>(MovieSoundReader(std::move(state)));
}

std::size_t MovieSoundReader::trackCount() const { return state_->tracks.size(); }

// Start and duration are both in FFmpeg's microseconds, so a movie starting at 500000 and lasting
// 10000000 ends at 10.5 seconds. The start is added because block times are not counted from it
// either.
std::optional<double> MovieSoundReader::endSeconds() const {
  const AVFormatContext& format = *state_->container->format();
  if (format.duration == AV_NOPTS_VALUE || format.duration <= 0) {
    return std::nullopt;
  }
  const std::int64_t start = format.start_time == AV_NOPTS_VALUE ? 0 : format.start_time;
  return static_cast<double>(start + format.duration) / AV_TIME_BASE;
}

Expected<bool, UnderstandingError> MovieSoundReader::readNext(const Visitor& visit) {
  State& state = *state_;
  // Calls after the end give false at once, so decoders and converters are not drained twice.
  if (state.ended) {
    return false;
  }
  const int read = av_read_frame(state.container->format(), state.packet.get());
  if (read == AVERROR_EOF) {
    state.ended = true;
    // For each track the decoder comes first, as its last frames still go through the converter,
    // which is flushed after them.
    for (std::size_t index = 0; index < state.tracks.size(); ++index) {
      if (auto drained = state.decode(index, nullptr, visit); !drained) {
        return unexpected(drained.error());
      }
      // A track that never gave a usable frame has no converter and nothing to flush.
      if (state.tracks[index].converter) {
        if (auto flushed = state.convert(index, nullptr, std::nullopt, visit); !flushed) {
          return unexpected(flushed.error());
        }
      }
    }
    return false;
  }
  if (read < 0) {
    return unexpected(failureOf(read));
  }
  const int stream = state.packet->stream_index;
  Expected<void, UnderstandingError> decoded;
  // The size is checked because a demuxer may add streams while reading, which the table made in
  // open() does not know. Packets without a track are passed over, and the call still gives true.
  if (stream >= 0 && static_cast<std::size_t>(stream) < state.trackOfStream.size() &&
      state.trackOfStream[stream] >= 0) {
    decoded = state.decode(static_cast<std::size_t>(state.trackOfStream[stream]), state.packet.get(), visit);
  }
  // Released before the result is looked at, so that a failure does not keep the packet's data.
  av_packet_unref(state.packet.get());
  if (!decoded) {
    return unexpected(decoded.error());
  }
  return true;
}

// Sends one packet, or null to start draining, and then takes frames until the decoder has no
// more. Emptying it each time is what lets it accept the next packet.
Expected<void, UnderstandingError> MovieSoundReader::State::decode(std::size_t index, const AVPacket* data,
                                                                   const Visitor& visit) {
  AVCodecContext* decoder = tracks[index].decoder.get();
  const int sent = avcodec_send_packet(decoder, data);
  // A damaged packet costs its own sound only.
  if (sent == AVERROR_INVALIDDATA) {
    return {};
  }
  // End of file here means that the decoder is already draining, so its remaining frames are still
  // collected below.
  if (sent < 0 && sent != AVERROR_EOF) {
    return unexpected(failureOf(sent));
  }
  for (;;) {
    const int received = avcodec_receive_frame(decoder, frame.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
      return {};
    }
    if (received == AVERROR_INVALIDDATA) {
      continue;
    }
    if (received < 0) {
      return unexpected(failureOf(received));
    }
    auto taken = take(index, *frame, visit);
    // The frame is shared by all tracks and is released on success and failure alike; the samples
    // have been converted by then.
    av_frame_unref(frame.get());
    if (!taken) {
      return taken;
    }
  }
}

// Decides whether a frame carries on the track's sound or begins a new stretch, keeps count of
// where the next frame is due, and passes it to convert().
Expected<void, UnderstandingError> MovieSoundReader::State::take(std::size_t index, const AVFrame& decoded,
                                                                 const Visitor& visit) {
  Track& track = tracks[index];
  if (decoded.nb_samples <= 0 || decoded.sample_rate <= 0) {
    return {};
  }
  const std::int64_t timestamp = decoded.best_effort_timestamp;
  const bool timed = timestamp != AV_NOPTS_VALUE;
  // The first frame counts as a change because there is no converter yet, which is how a track's
  // first block gets its start time.
  const bool formatChanged = !track.converter || decoded.format != track.convertedFormat ||
                             decoded.sample_rate != track.convertedRate ||
                             av_channel_layout_compare(&decoded.ch_layout, &track.convertedLayout) != 0;
  // Containers round timestamps to their time base, so one tick of difference is no gap.
  const bool gap = timed && track.expectedTimestamp && timestamp - *track.expectedTimestamp > 1;

  std::optional<double> start;
  // Only a jump forward is a gap; a frame stamped earlier than expected simply follows on. After a
  // gap the converter is remade too, so that sound from before it is not blended into what comes
  // after.
  if (formatChanged || gap) {
    if (auto prepared = prepareConverter(index, decoded, visit); !prepared) {
      return prepared;
    }
    if (timed) {
      // Taken from the stamp as it is, without subtracting the stream's start, so that all tracks
      // share the movie's time line. A frame without a stamp leaves the start absent even when the
      // converter is new.
      start = static_cast<double>(timestamp) * av_q2d(track.timeBase);
    }
  }
  // In a time base of 1/1000, 1024 samples at 48000 Hz last 21.33 ticks and count as 21. Each
  // stamp sets the count afresh, so this rounding adds up only over frames without stamps.
  const std::int64_t length = av_rescale_q(decoded.nb_samples, AVRational{1, decoded.sample_rate}, track.timeBase);
  if (timed) {
    track.expectedTimestamp = timestamp + length;
  } else if (track.expectedTimestamp) {
    *track.expectedTimestamp += length;
  }
  return convert(index, &decoded, start, visit);
}

// Hands over what the old converter still holds, then makes one for the frame's format.
Expected<void, UnderstandingError> MovieSoundReader::State::prepareConverter(std::size_t index, const AVFrame& decoded,
                                                                             const Visitor& visit) {
  Track& track = tracks[index];
  if (track.converter) {
    // Must run before the layout below is cleared, since convert() takes its channel count from
    // there. It has no start time, as this sound belongs to the stretch before.
    if (auto flushed = convert(index, nullptr, std::nullopt, visit); !flushed) {
      return flushed;
    }
  }
  track.converter.reset();
  av_channel_layout_uninit(&track.convertedLayout);
  // A layout without channels is refused here because convert() divides by their number.
  if (av_channel_layout_copy(&track.convertedLayout, &decoded.ch_layout) < 0 ||
      track.convertedLayout.nb_channels <= 0) {
    return unexpected(UnderstandingError::unreadable());
  }
  SwrContext* converter = nullptr;
  const auto format = static_cast<AVSampleFormat>(decoded.format);
  // The same layout goes in and out, so the converter changes only sample format and rate; the
  // channels are brought together later by the mean.
  if (swr_alloc_set_opts2(&converter, &track.convertedLayout, AV_SAMPLE_FMT_FLT, sampleRate, &track.convertedLayout,
                          format, decoded.sample_rate, 0, nullptr) < 0) {
    return unexpected(UnderstandingError::unreadable());
  }
  // Owned before it is initialised, so that a failing swr_init still frees it.
  track.converter.reset(converter);
  if (swr_init(converter) < 0) {
    return unexpected(UnderstandingError::unreadable());
  }
  track.convertedFormat = format;
  track.convertedRate = decoded.sample_rate;
  return {};
}

// Converts a frame (none: what the converter still holds) and hands the mean of its channels over.
Expected<void, UnderstandingError> MovieSoundReader::State::convert(std::size_t index, const AVFrame* decoded,
                                                                    std::optional<double> start, const Visitor& visit) {
  Track& track = tracks[index];
  const int channels = track.convertedLayout.nb_channels;
  const int inputFrames = decoded ? decoded->nb_samples : 0;
  // An upper bound that includes what the converter holds from earlier frames; the number of
  // samples really written is `count`.
  const int capacity = swr_get_out_samples(track.converter.get(), inputFrames);
  if (capacity < 0) {
    return unexpected(failureOf(capacity));
  }
  // The output format is interleaved, so one buffer and one plane pointer serve all channels.
  converted.resize(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(channels));
  auto* output = reinterpret_cast<std::uint8_t*>(converted.data());
  // Without a frame the input is null, which makes the converter give out its delayed samples.
  const int count =
      swr_convert(track.converter.get(), &output, capacity,
                  decoded ? const_cast<const std::uint8_t**>(decoded->extended_data) : nullptr, inputFrames);
  if (count < 0) {
    return unexpected(failureOf(count));
  }
  mono.assign(static_cast<std::size_t>(count), 0.0F);
  for (std::size_t frameIndex = 0; frameIndex < mono.size(); ++frameIndex) {
    float sum = 0;
    for (int channel = 0; channel < channels; ++channel) {
      // Samples of one moment lie side by side: in stereo, channel 1 of frame 3 is at 3 * 2 + 1 =
      // 7. Values of 0.5 and -0.1 give a mean of 0.2.
      sum += converted[frameIndex * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    }
    mono[frameIndex] = sum / static_cast<float>(channels);
  }
  // A block with a start time is handed over even when it is empty: the resampler may hold back
  // the first samples, and the blocks after it carry no start, so the time would be lost.
  if (!mono.empty() || start) {
    visit(Block{index, start, mono});
  }
  return {};
}

}  // namespace quorvel
