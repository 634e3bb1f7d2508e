/*
 * Turns packets of several tracks into one mixed, limited stream of frames for the encoder. `take`
 * decodes a packet and `convert` resamples what comes out, finding the track's place on the time
 * line from its first frame; `place` then cuts it to the stretch and puts it in the track's own
 * queue. `mix` reads the same number of frames from the front of each queue, so the queues stay
 * aligned, sums them through the limiter into `out`, and cuts that into encoder frames. Callers
 * feed packets and mix in turn, call `finish` to drain the decoders and resamplers, then mix once
 * more with `atEnd`.
 */
#include "Export/Engine/Movie/MovieSoundMix.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include "Export/Engine/Movie/MixLimiter.h"
#include "Export/Plan/ExportPlan.h"

namespace quorvel {
namespace {

// The code below names two planes outright (`planes[0]`, `planes[1]`, left and right), so this
// cannot be changed alone.
constexpr int mixChannels = 2;
constexpr int mixRate = static_cast<int>(ExportPlan::audioSampleRate);

// A mono track at its full level in both channels. The resampler's own upmix would put it at 1/√2 a
// side, as if one loudspeaker were spread over two, and every microphone would come out 3 dB low.
constexpr double monoToBoth[mixChannels] = {1.0, 1.0};
// The limiter on the sum comes down over 5 ms ahead of a peak and back up over 200 ms.
constexpr std::int64_t mixLookAhead = mixRate / 200;
// In frames at 48 kHz: 48000 / 200 = 240 ahead of a peak and 48000 / 5 = 9600 for the way back.
constexpr double mixReleaseFrames = mixRate / 5.0;

// The one error for a track that cannot be set up, whichever step of `open` refused it.
ExportError mixUnreadable() { return ExportError::of(ExportError::Kind::sourceUnreadable); }

}  // namespace

// Owns the decoders, resamplers and queues and frees them in its destructor, so a failed `open`
// can simply return. The encoder is only borrowed: it must outlive the mix and is freed by whoever
// opened it.
struct MovieSoundMix::State {
  struct Source {
    int stream = -1;
    float gain = 1;
    AVRational timeBase{0, 1};
    AVCodecContext* decoder = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    // Set by the first call of `convert`, even one without a frame or time stamp; such a track
    // starts at the stretch's start.
    bool placed = false;
    // Set once decoder and resampler are drained; `take` ignores the track from then on and `mix`
    // no longer waits for it.
    bool ended = false;
    // Samples still to cut from the front: sound from before the stretch.
    std::int64_t cut = 0;
    // Samples put on the time line so far, silence included.
    std::int64_t reached = 0;
  };

  std::vector<Source> sources;
  ExportTime first;
  std::int64_t totalSamples = 0;
  // Frames read from the tracks' queues and given to the limiter; at most `totalSamples`.
  std::int64_t mixed = 0;
  // Frames handed to `out`, which the limiter's look-ahead keeps behind `mixed` until the end.
  std::int64_t limited = 0;
  // Keeps a second `mix` at the end from asking the limiter for its rest again.
  bool limiterFinished = false;
  MixLimiter limiter;
  AVCodecContext* encoder = nullptr;
  AVAudioFifo* out = nullptr;
  AVFrame* decoded = nullptr;
  // Room for one conversion, shared by the sources; `place` copies out of it before the next
  // conversion overwrites it.
  std::vector<float> left;
  std::vector<float> right;

  explicit State(MixCeilings lowered) : limiter(mixLookAhead, mixReleaseFrames, std::move(lowered)) {}
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    for (Source& source : sources) {
      avcodec_free_context(&source.decoder);
      swr_free(&source.resampler);
      if (source.fifo != nullptr) av_audio_fifo_free(source.fifo);
    }
    if (out != nullptr) av_audio_fifo_free(out);
    av_frame_free(&decoded);
  }

  // Hands limited frames of the mix to the encoder's queue.
  Expected<void, ExportError> queue(float* left, float* right, std::int64_t count) {
    // No frames is a normal result: the limiter may still be holding back all it was given.
    if (count <= 0) return {};
    float* planes[mixChannels] = {left, right};
    // The queue grows as it is written to, so a short write means that memory ran out.
    if (av_audio_fifo_write(out, reinterpret_cast<void**>(planes), static_cast<int>(count)) < count) {
      return unexpected(ExportError::fromPosixCode(ENOMEM));
    }
    limited += count;
    return {};
  }

  // Puts converted samples on the track's time line, cutting what lies before the stretch or after it.
  Expected<void, ExportError> place(Source& source, float** planes, int count) {
    int skip = 0;
    // The cut may span several calls. With 1500 to cut and 1024 samples coming in, the first call
    // drops all 1024 and leaves 476; the next drops 476 and keeps 548.
    if (source.cut > 0) {
      skip = static_cast<int>(std::min<std::int64_t>(source.cut, count));
      source.cut -= skip;
    }
    // Silence counts towards `reached` too, so a late track still stops at `totalSamples`. Once it
    // is there, room is 0 and further samples are dropped without an error.
    const std::int64_t room = std::max<std::int64_t>(0, totalSamples - source.reached);
    const int kept = static_cast<int>(std::min<std::int64_t>(count - skip, room));
    if (kept <= 0) return {};
    float* shifted[mixChannels] = {planes[0] + skip, planes[1] + skip};
    if (av_audio_fifo_write(source.fifo, reinterpret_cast<void**>(shifted), kept) < kept) {
      return unexpected(ExportError::fromPosixCode(ENOMEM));
    }
    source.reached += kept;
    return {};
  }

  // Resamples one frame and places the result; no frame drains what the resampler still holds.
  Expected<void, ExportError> convert(Source& source, const AVFrame* frame) {
    // Only the first frame's time stamp is used. Later frames follow on by their sample count, so
    // small jitter in their stamps opens no gaps or overlaps.
    if (!source.placed) {
      source.placed = true;
      if (frame != nullptr && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
        const double at = static_cast<double>(frame->best_effort_timestamp) * av_q2d(source.timeBase);
        // For a stretch starting at 2.0 s, a first frame at 2.5 s gives 24000, so that much
        // silence goes first; one at 1.99 s gives -480, so 480 samples are cut.
        const double offset = std::round((at - first.seconds()) * mixRate);
        // Converting a double outside the integer's range is undefined, so a wild time stamp is
        // clamped before the cast.
        const auto samples = static_cast<std::int64_t>(std::clamp(offset, -1e15, 1e15));
        if (samples < 0) source.cut = -samples;
        if (samples > 0) {
          // Silence past the stretch's end would be dropped anyway, so it is capped, and it is
          // written from a buffer of one second at most: 120000 samples go in as 48000, 48000 and
          // 24000.
          const std::int64_t silence = std::min(samples, totalSamples);
          std::vector<float> zeros(static_cast<std::size_t>(std::min<std::int64_t>(silence, mixRate)), 0.0f);
          for (std::int64_t done = 0; done < silence;) {
            const int step = static_cast<int>(std::min<std::int64_t>(silence - done, mixRate));
            float* planes[mixChannels] = {zeros.data(), zeros.data()};
            if (auto placed = place(source, planes, step); !placed) return placed;
            done += step;
          }
        }
      }
    }
    const int input = frame != nullptr ? frame->nb_samples : 0;
    // An upper bound that includes samples held back from earlier calls; the true number is what
    // `swr_convert` returns.
    const int room = swr_get_out_samples(source.resampler, input);
    if (room < 0) return unexpected(ExportError::fromMediaCode(room));
    // The extra element gives both planes a valid address even when the bound is 0.
    left.resize(static_cast<std::size_t>(room) + 1);
    right.resize(static_cast<std::size_t>(room) + 1);
    float* planes[mixChannels] = {left.data(), right.data()};
    const int converted =
        swr_convert(source.resampler, reinterpret_cast<std::uint8_t**>(planes), room,
                    frame != nullptr ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, input);
    if (converted < 0) return unexpected(ExportError::fromMediaCode(converted));
    return place(source, planes, converted);
  }
};

MovieSoundMix::MovieSoundMix(std::unique_ptr<State> state) : state_(std::move(state)) {}
MovieSoundMix::~MovieSoundMix() = default;

// Until `avcodec_open2` succeeds the context belongs to this function, which frees it on failure;
// afterwards it is the caller's.
Expected<AVCodecContext*, ExportError> MovieSoundMix::openEncoder(bool globalHeader) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (codec == nullptr) return unexpected(ExportError::failed(AVERROR_ENCODER_NOT_FOUND));
  AVCodecContext* encoder = avcodec_alloc_context3(codec);
  if (encoder == nullptr) return unexpected(ExportError::fromPosixCode(ENOMEM));
  encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
  encoder->sample_rate = mixRate;
  encoder->bit_rate = ExportPlan::audioBitRate;
  // One tick is one sample, which lets `mix` use plain frame counts as time stamps.
  encoder->time_base = AVRational{1, mixRate};
  const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  av_channel_layout_copy(&encoder->ch_layout, &stereo);
  // Must be set before the encoder is opened, as it decides where the set-up data goes during
  // opening.
  if (globalHeader) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int opened = avcodec_open2(encoder, codec, nullptr); opened < 0) {
    avcodec_free_context(&encoder);
    return unexpected(ExportError::fromMediaCode(opened));
  }
  return encoder;
}

void MovieSoundMix::closeEncoder(AVCodecContext*& encoder) {
  // An encoder already drained refuses the second end signal, which skips the loop and goes
  // straight to freeing.
  if (encoder != nullptr && avcodec_is_open(encoder) && avcodec_send_frame(encoder, nullptr) >= 0) {
    if (AVPacket* packet = av_packet_alloc(); packet != nullptr) {
      while (avcodec_receive_packet(encoder, packet) >= 0) av_packet_unref(packet);
      av_packet_free(&packet);
    }
  }
  avcodec_free_context(&encoder);
}

Expected<std::unique_ptr<MovieSoundMix>, ExportError> MovieSoundMix::open(
    AVFormatContext* input, std::vector<Track> tracks, const ExportTime& first, std::int64_t totalSamples,
    AVCodecContext* encoder, MixCeilings lowered) {
  auto state = std::make_unique<State>(std::move(lowered));
  state->first = first;
  state->totalSamples = totalSamples;
  state->encoder = encoder;
  state->decoded = av_frame_alloc();
  // A `frame_size` of 0 means that the encoder sets no size of its own; 1024 is used then, here
  // and in `mix`.
  state->out =
      av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, mixChannels, encoder->frame_size > 0 ? encoder->frame_size : 1024);
  if (state->decoded == nullptr || state->out == nullptr) return unexpected(ExportError::fromPosixCode(ENOMEM));
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  for (const Track& track : tracks) {
    const AVStream* stream = input->streams[track.stream];
    // Added to the state before anything is allocated for it, so that the destructor frees a
    // half-made source when a later step fails.
    State::Source& source = state->sources.emplace_back();
    source.stream = track.stream;
    source.gain = track.gain;
    source.timeBase = stream->time_base;
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (decoder == nullptr) return unexpected(mixUnreadable());
    source.decoder = avcodec_alloc_context3(decoder);
    if (source.decoder == nullptr || avcodec_parameters_to_context(source.decoder, stream->codecpar) < 0 ||
        avcodec_open2(source.decoder, decoder, nullptr) < 0) {
      return unexpected(mixUnreadable());
    }
    // The matrix has to be set before `swr_init`, which prepares the conversion from it. A mono
    // input has one column, hence the stride of 1.
    if (swr_alloc_set_opts2(&source.resampler, &stereo, AV_SAMPLE_FMT_FLTP, mixRate, &source.decoder->ch_layout,
                            source.decoder->sample_fmt, source.decoder->sample_rate, 0, nullptr) < 0 ||
        (source.decoder->ch_layout.nb_channels == 1 && swr_set_matrix(source.resampler, monoToBoth, 1) < 0) ||
        swr_init(source.resampler) < 0) {
      return unexpected(mixUnreadable());
    }
    source.fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, mixChannels, 1024);
    if (source.fifo == nullptr) return unexpected(ExportError::fromPosixCode(ENOMEM));
  }
  return std::unique_ptr<MovieSoundMix>(new MovieSoundMix(std::move(state)));
}

bool MovieSoundMix::reads(int stream) const {
  return std::any_of(state_->sources.begin(), state_->sources.end(),
                     [stream](const State::Source& source) { return source.stream == stream; });
}

// A packet of a stream that is not mixed is ignored, so the caller need not sort them. Each call
// takes out all the frames the decoder has ready, which leaves it able to accept the next packet.
Expected<void, ExportError> MovieSoundMix::take(int stream, const AVPacket* packet) {
  State& s = *state_;
  auto found = std::find_if(s.sources.begin(), s.sources.end(),
                            [stream](const State::Source& source) { return source.stream == stream; });
  if (found == s.sources.end() || found->ended) return {};
  State::Source& source = *found;
  const int sent = avcodec_send_packet(source.decoder, packet);
  // `AVERROR_EOF` says that the decoder was already told of its end; the loop below then takes
  // whatever it still has.
  if (sent < 0 && sent != AVERROR_EOF) return unexpected(ExportError::fromMediaCode(sent));
  for (;;) {
    const int received = avcodec_receive_frame(source.decoder, s.decoded);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
    if (received < 0) return unexpected(ExportError::fromMediaCode(received));
    auto converted = s.convert(source, s.decoded);
    av_frame_unref(s.decoded);
    if (!converted) return converted;
  }
  if (packet == nullptr) {
    // Comes after the loop, since the decoder's last frames must pass through the resampler before
    // its tail is drained.
    if (auto rest = s.convert(source, nullptr); !rest) return rest;
    source.ended = true;
  }
  return {};
}

// Tracks already ended are passed over by `take`, so calling this again does no harm.
Expected<void, ExportError> MovieSoundMix::finish() {
  for (const State::Source& source : state_->sources) {
    if (auto ended = take(source.stream, nullptr); !ended) return ended;
  }
  return {};
}

// With no tracks at all this is true at once.
bool MovieSoundMix::isComplete() const {
  return std::all_of(state_->sources.begin(), state_->sources.end(), [this](const State::Source& source) {
    return source.ended || source.reached >= state_->totalSamples;
  });
}

// Goes in three steps: finds how many frames can be mixed now, sums and limits them, then cuts the
// limited queue into encoder frames. What is left over waits in the queues for the next call.
Expected<void, ExportError> MovieSoundMix::mix(bool atEnd, const Encode& encode) {
  State& s = *state_;
  const bool waiting =
      std::any_of(s.sources.begin(), s.sources.end(), [](const auto& source) { return !source.ended; });
  // While a track is still running, the shortest queue among the running ones decides; ended
  // tracks hold nobody back. With running queues of 3000 and 5000 and an ended one of 1000, 3000
  // are mixed, the ended track being silent for the last 2000. Once all have ended, the longest
  // queue decides.
  std::int64_t ready = waiting ? INT64_MAX : 0;
  for (const State::Source& source : s.sources) {
    const std::int64_t size = av_audio_fifo_size(source.fifo);
    ready = waiting ? (source.ended ? ready : std::min(ready, size)) : std::max(ready, size);
  }
  if (ready == INT64_MAX) ready = 0;
  // No more samples will come, so the longest queue is mixed out even if some track was not ended.
  if (atEnd) {
    for (const State::Source& source : s.sources)
      ready = std::max<std::int64_t>(ready, av_audio_fifo_size(source.fifo));
  }
  ready = std::min(ready, s.totalSamples - s.mixed);
  if (ready > 0) {
    const auto count = static_cast<std::size_t>(ready);
    std::vector<float> mixedLeft(count, 0.0f), mixedRight(count, 0.0f), partLeft(count), partRight(count);
    for (State::Source& source : s.sources) {
      float* planes[mixChannels] = {partLeft.data(), partRight.data()};
      // A shorter queue gives fewer frames than asked for; the sums start at zero, so the track
      // simply adds nothing after its last one.
      const int got = av_audio_fifo_read(source.fifo, reinterpret_cast<void**>(planes), static_cast<int>(ready));
      for (int i = 0; i < std::max(got, 0); ++i) {
        mixedLeft[static_cast<std::size_t>(i)] += source.gain * partLeft[static_cast<std::size_t>(i)];
        mixedRight[static_cast<std::size_t>(i)] += source.gain * partRight[static_cast<std::size_t>(i)];
      }
    }
    // The part buffers are done with by now and take the limiter's output. It may return fewer
    // frames than it was given, so `mixed` advances by `ready` and `limited` by `made`.
    const std::int64_t made =
        s.limiter.process(mixedLeft.data(), mixedRight.data(), ready, partLeft.data(), partRight.data());
    if (auto queued = s.queue(partLeft.data(), partRight.data(), made); !queued) return queued;
    s.mixed += ready;
  }
  if (atEnd && !s.limiterFinished) {
    s.limiterFinished = true;
    // The buffers have room for the look-ahead, which is what the limiter still holds back.
    std::vector<float> restLeft(static_cast<std::size_t>(mixLookAhead)), restRight(restLeft.size());
    const std::int64_t made = s.limiter.finish(restLeft.data(), restRight.data());
    if (auto queued = s.queue(restLeft.data(), restRight.data(), made); !queued) return queued;
  }

  const int frameSize = s.encoder->frame_size > 0 ? s.encoder->frame_size : 1024;
  // With 2500 frames queued and a frame size of 1024, two frames are made and 452 stay; at the end
  // those go out as a last, shorter frame.
  while (av_audio_fifo_size(s.out) >= frameSize || (atEnd && av_audio_fifo_size(s.out) > 0)) {
    AVFrame* frame = av_frame_alloc();
    if (frame == nullptr) return unexpected(ExportError::fromPosixCode(ENOMEM));
    frame->nb_samples = std::min(frameSize, av_audio_fifo_size(s.out));
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = mixRate;
    av_channel_layout_copy(&frame->ch_layout, &s.encoder->ch_layout);
    // The place of the first frame still queued, so it must be worked out before the read below.
    // With 2500 limited and 1476 still queued it is 1024.
    frame->pts = s.limited - av_audio_fifo_size(s.out);
    if (const int made = av_frame_get_buffer(frame, 0); made < 0) {
      av_frame_free(&frame);
      return unexpected(ExportError::fromMediaCode(made));
    }
    av_audio_fifo_read(s.out, reinterpret_cast<void**>(frame->data), frame->nb_samples);
    auto encoded = encode(frame);
    // Freed whether or not encoding worked, so `encode` must take its own reference to keep the
    // frame.
    av_frame_free(&frame);
    if (!encoded) return encoded;
  }
  return {};
}

}  // namespace quorvel
