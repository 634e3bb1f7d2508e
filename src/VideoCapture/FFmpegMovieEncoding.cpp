#include "VideoCapture/FFmpegMovieEncoding.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "MovieFiles/StoredTrackName.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/FFmpeg/FFmpegErrorText.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "QuorvelCore/Product/ProductIdentity.h"
#include "VideoCapture/FrameCopies.h"
#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/MovieEncoderSettings.h"
#include "VideoCapture/MovieFileOutput.h"
#include "VideoRecorderModel/VideoSound.h"

namespace quorvel {
namespace {

// What each track's queue may hold before the track stops being ready: pictures, or nanoseconds of sound.
// A busy computer holds the encoder back for a second now and then, and sound that finds no room is a
// gap heard in the movie, where a picture that finds none is a frame held a little longer. Counted in
// blocks, the microphone's, of 5 to 10 ms, had room for a third of a second.
constexpr std::int64_t encodingSoundRoom = 10 * nanosecondsPerSecond;
constexpr std::array<std::int64_t, 3> encodingQueueRoom = {FFmpegMovieEncoding::pictureRoom, encodingSoundRoom,
                                                           encodingSoundRoom};
// The video track's clock: fine enough that captured frames never share a time.
constexpr AVRational encodingVideoTimeBase{1, 90'000};
constexpr int encodingSoundRate = 48'000;
// Silence is laid in pieces of this many frames, so that a long gap never needs much memory.
constexpr int encodingSilencePiece = 4096;
// The most pictures a warm-up gives the video encoder. They lie one tick of the video clock apart, just
// before the movie's time 0; the encoder's clock runs this many ticks ahead of the movie's, since x264
// takes a time below 0 for one out of order and says so in the log.
constexpr int encodingWarmUpLimit = 1024;

std::int64_t rescaledNanoseconds(std::int64_t nanoseconds, int rate) {
  return av_rescale_rnd(nanoseconds, rate, nanosecondsPerSecond, AV_ROUND_NEAR_INF);
}

// libx264 and libx265 make the pictures their threads and look-ahead hold, and first touch them, over
// the first pictures they take: hundreds of megabytes at 1080p, zeroed by the kernel a page at a time,
// which kept a recording's encoder at a few pictures a second for its first seconds while its queue
// filled and pictures were refused. Black pictures are encoded before the movie begins, until the
// encoder gives its first packet and then as many again, so that the recording never pays for that
// memory. They lie a tick apart just before the movie's time 0, so that the rate control counts next to
// no time and no bits for them and spends the movie's bits as it would have; their packets are dropped,
// and the movie's first picture is made a key frame.
bool warmUpVideoEncoder(AVCodecContext& codec, AVPacket& packet) {
  FrameReference black(av_frame_alloc());
  if (!black) return false;
  black->format = codec.pix_fmt;
  black->width = codec.width;
  black->height = codec.height;
  if (av_frame_get_buffer(black.get(), 0) < 0) return false;
  const int chromaHeight = (codec.height + 1) / 2;
  const auto planeBytes = [&black](int plane, int rows) {
    return static_cast<std::size_t>(black->linesize[plane]) * static_cast<std::size_t>(rows);
  };
  std::memset(black->data[0], 16, planeBytes(0, codec.height));
  for (const int plane : {1, 2}) std::memset(black->data[plane], 128, planeBytes(plane, chromaHeight));
  int wanted = encodingWarmUpLimit;
  for (int sent = 0; sent < wanted; ++sent) {
    black->pts = sent;
    if (avcodec_send_frame(&codec, black.get()) < 0) return false;
    for (;;) {
      const int received = avcodec_receive_packet(&codec, &packet);
      if (received == AVERROR(EAGAIN)) break;
      if (received < 0) return false;
      av_packet_unref(&packet);
      wanted = std::min(wanted, 2 * (sent + 1));
    }
  }
  return true;
}

OwnedCodecContext openVideoEncoder(const VideoEncoderSettings& settings, bool globalHeader, AVPacket& packet) {
  const AVCodec* codec = avcodec_find_encoder_by_name(settings.encoder.c_str());
  if (codec == nullptr) return nullptr;
  OwnedCodecContext context(avcodec_alloc_context3(codec));
  if (!context) return nullptr;
  context->width = settings.width;
  context->height = settings.height;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  // The screen's pixels reach the encoder through swscale's conversion from RGB, which uses the BT.601
  // matrix at limited range. Players take untagged high-definition video for BT.709 and shift its
  // colours (a red screen played orange in Qt's player), so the movie says which it is.
  context->colorspace = AVCOL_SPC_SMPTE170M;
  context->color_range = AVCOL_RANGE_MPEG;
  context->time_base = encodingVideoTimeBase;
  context->framerate = {settings.framesPerSecond, 1};
  context->bit_rate = settings.averageBitRate;
  context->gop_size = settings.keyFrameInterval;
  context->keyint_min = settings.keyFrameInterval;
  context->max_b_frames = settings.maxBFrames;
  if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "preset", settings.preset.c_str(), 0);
  if (settings.profile) av_dict_set(&options, "profile", settings.profile->c_str(), 0);
  // Key frames come at the interval only, never at a change of scene.
  if (settings.encoder == "libx264") av_dict_set(&options, "x264-params", "scenecut=0", 0);
  if (settings.encoder == "libx265") av_dict_set(&options, "x265-params", "scenecut=0:bframes=0:log-level=error", 0);
  // The movie's first picture comes after the warm-up's, and must start a group of pictures of its own.
  av_dict_set(&options, "forced-idr", "1", 0);
  const int opened = avcodec_open2(context.get(), codec, &options);
  av_dict_free(&options);
  if (opened < 0 || !warmUpVideoEncoder(*context, packet)) return nullptr;
  return context;
}

OwnedCodecContext openSoundEncoder(const SoundEncoderSettings& settings, bool globalHeader) {
  const AVCodec* codec = avcodec_find_encoder_by_name(settings.encoder.c_str());
  if (codec == nullptr) return nullptr;
  OwnedCodecContext context(avcodec_alloc_context3(codec));
  if (!context) return nullptr;
  context->sample_fmt = AV_SAMPLE_FMT_FLTP;
  context->sample_rate = settings.sampleRate;
  av_channel_layout_default(&context->ch_layout, settings.channels);
  context->bit_rate = settings.bitRate;
  context->time_base = {1, settings.sampleRate};
  if (globalHeader) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  return avcodec_open2(context.get(), codec, nullptr) < 0 ? nullptr : std::move(context);
}

AVStream* addEncodingStream(AVFormatContext* format, const AVCodecContext& codec) {
  AVStream* stream = avformat_new_stream(format, nullptr);
  if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, &codec) < 0) return nullptr;
  stream->time_base = codec.time_base;
  return stream;
}

// Hands every packet the encoder has ready to `write`; false with the error when encoding fails.
template <class Write>
int drainEncoder(AVCodecContext& codec, AVPacket& packet, Write write) {
  while (true) {
    const int received = avcodec_receive_packet(&codec, &packet);
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return 0;
    if (received < 0) return received;
    const int written = write(packet);
    if (written < 0) return written;
  }
}

int writeEncodedPacket(AVFormatContext& format, AVStream& stream, const AVCodecContext& codec, AVPacket& packet) {
  av_packet_rescale_ts(&packet, codec.time_base, stream.time_base);
  packet.stream_index = stream.index;
  return av_interleaved_write_frame(&format, &packet);
}

}  // namespace

struct FFmpegMovieEncoding::SoundTrackState {
  OwnedCodecContext codec;
  AVStream* stream = nullptr;
  OwnedResampler converter;
  SoundSampleBuffer::Encoding convertedEncoding = SoundSampleBuffer::Encoding::float32;
  int convertedChannels = 0;
  double convertedRate = 0;
  OwnedSampleFifo fifo;
  std::vector<std::vector<float>> planes;
  // The encoder's own leading frames (AAC's priming), which a fragmented movie has no edit list to
  // hide: the track's sound is laid that much later, so that it plays in time with the picture.
  std::int64_t priming = 0;
  // Where the next frame lands on the track, from the movie's time 0, priming included; and the frames
  // handed to the encoder.
  std::int64_t laid = 0;
  std::int64_t encoded = 0;

  int writePacket(AVFormatContext& format, AVPacket& packet) const {
    packet.pts += priming;
    packet.dts += priming;
    return writeEncodedPacket(format, *stream, *codec, packet);
  }
};

struct FFmpegMovieEncoding::Muxer {
  std::unique_ptr<MovieFileOutput> output;
  OwnedMuxer format;
  OwnedCodecContext video;
  AVStream* videoStream = nullptr;
  int framesPerSecond = 30;
  OwnedScaler scaler;
  FramePool scaledFrames;
  std::int64_t lastPts = -1;
  // A picture's duration is known only once the next one comes, so each packet waits for the next.
  OwnedPacket heldVideo{av_packet_alloc()};
  bool holdsVideo = false;
  std::array<std::optional<SoundTrackState>, 3> sound;
  OwnedPacket packet{av_packet_alloc()};
  std::optional<std::int64_t> sessionEnd;
  bool headerWritten = false;

  ~Muxer() {
    if (format) format->pb = nullptr;
  }
};

Expected<std::unique_ptr<FFmpegMovieEncoding>, WindowCaptureError> FFmpegMovieEncoding::open(FileDescriptor file,
                                                                                             const Movie& movie) {
  auto muxer = std::make_unique<Muxer>();
  const auto cannotCreate = [] {
    return unexpected(WindowCaptureError::failed("The movie file could not be created."));
  };
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "mov", nullptr) < 0 || format == nullptr || !muxer->packet ||
      !muxer->heldVideo) {
    return cannotCreate();
  }
  muxer->format.reset(format);
  const bool globalHeader = (format->oformat->flags & AVFMT_GLOBALHEADER) != 0;

  const VideoEncoderSettings video = videoSettings(movie.format, movie.width, movie.height);
  muxer->framesPerSecond = video.framesPerSecond;
  muxer->video = openVideoEncoder(video, globalHeader, *muxer->packet);
  if (!muxer->video) {
    return unexpected(WindowCaptureError::failed(
        "This computer cannot encode " + std::string(toString(movie.format.codec)) + " video at " +
        std::to_string(movie.width) + "×" + std::to_string(movie.height) + "."));
  }
  const auto cannotEncodeSound = [] {
    return unexpected(WindowCaptureError::failed("This computer cannot encode AAC audio."));
  };
  OwnedCodecContext appSound = openSoundEncoder(appSoundSettings(), globalHeader);
  if (!appSound) return cannotEncodeSound();

  muxer->videoStream = addEncodingStream(format, *muxer->video);
  if (muxer->videoStream == nullptr) {
    return unexpected(WindowCaptureError::failed("The movie file cannot hold this video and sound."));
  }
  if (video.codecTag) {
    const std::string& tag = *video.codecTag;
    muxer->videoStream->codecpar->codec_tag = MKTAG(tag[0], tag[1], tag[2], tag[3]);
  }
  if (movie.recordsSound) {
    auto& track = muxer->sound[static_cast<int>(MovieTrack::sound)].emplace();
    track.codec = std::move(appSound);
    track.stream = addEncodingStream(format, *track.codec);
    if (track.stream == nullptr) {
      return unexpected(WindowCaptureError::failed("The movie file cannot hold this video and sound."));
    }
  }
  if (movie.recordsMicrophone) {
    OwnedCodecContext microphone = openSoundEncoder(microphoneSoundSettings(), globalHeader);
    if (!microphone) return cannotEncodeSound();
    auto& track = muxer->sound[static_cast<int>(MovieTrack::microphone)].emplace();
    track.codec = std::move(microphone);
    track.stream = addEncodingStream(format, *track.codec);
    if (track.stream == nullptr) {
      return unexpected(WindowCaptureError::failed("The movie file cannot hold the microphone's sound."));
    }
    storeTrackName(*track.stream, VideoMicrophone::trackName);
  }
  for (auto& track : muxer->sound) {
    if (!track) continue;
    track->priming = track->codec->initial_padding;
    track->laid = track->priming;
    track->fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, track->codec->ch_layout.nb_channels,
                                          track->codec->frame_size > 0 ? track->codec->frame_size : 1024));
    if (!track->fifo) return cannotCreate();
  }

  muxer->output = MovieFileOutput::make(std::move(file));
  if (!muxer->output) return cannotCreate();
  format->pb = muxer->output->context();
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  AVDictionary* options = nullptr;
  if (movie.fragmentInterval > 0) {
    av_dict_set(&options, "movflags", "+frag_keyframe+empty_moov+default_base_moof", 0);
    av_dict_set_int(&options, "frag_duration", static_cast<std::int64_t>(movie.fragmentInterval * 1'000'000), 0);
  }
  const int written = avformat_write_header(format, &options);
  av_dict_free(&options);
  if (written < 0) {
    return unexpected(
        WindowCaptureError::failed(muxer->output->failure().value_or("The movie file could not be created.")));
  }
  muxer->headerWritten = true;
  return std::unique_ptr<FFmpegMovieEncoding>(new FFmpegMovieEncoding(std::move(muxer)));
}

FFmpegMovieEncoding::FFmpegMovieEncoding(std::unique_ptr<Muxer> muxer)
    : muxer_(std::move(muxer)),
      encoderQueue_(std::make_unique<SerialExecutor>(ProductIdentity::current().label("video.encoder"),
                                                     Priority::userInitiated)) {}

FFmpegMovieEncoding::~FFmpegMovieEncoding() {
  cancelled_ = true;
  encoderQueue_.reset();
}

void FFmpegMovieEncoding::startSession(std::int64_t at) { sessionStart_ = at; }

bool FFmpegMovieEncoding::isReady(MovieTrack track) const {
  const auto index = static_cast<std::size_t>(track);
  if (track != MovieTrack::video && !muxer_->sound[index]) return false;
  // A failed movie stays ready, so that the next sample is refused and the failure is heard.
  return pending_[index].load() < encodingQueueRoom[index];
}

bool FFmpegMovieEncoding::appendPicture(FrameReference picture, std::int64_t at) {
  if (stopped() || !sessionStart_ || !picture) return false;
  ++pending_[static_cast<std::size_t>(MovieTrack::video)];
  encoderQueue_->async([this, picture = std::move(picture), sinceStart = at - *sessionStart_] {
    encodePicture(picture, sinceStart);
    --pending_[static_cast<std::size_t>(MovieTrack::video)];
  });
  return true;
}

bool FFmpegMovieEncoding::appendSound(MovieTrack track, std::shared_ptr<const SoundSampleBuffer> sound,
                                      std::int64_t at) {
  const auto index = static_cast<std::size_t>(track);
  if (stopped() || !sessionStart_ || !sound || track == MovieTrack::video || !muxer_->sound[index]) return false;
  const std::int64_t length = nanosecondsOfSeconds(sound->seconds());
  pending_[index] += length;
  encoderQueue_->async([this, track, index, length, sound = std::move(sound), sinceStart = at - *sessionStart_] {
    encodeSound(track, *sound, sinceStart);
    pending_[index] -= length;
  });
  return true;
}

void FFmpegMovieEncoding::endSession(std::int64_t at) {
  if (!sessionStart_) return;
  encoderQueue_->async([this, sinceStart = at - *sessionStart_] { muxer_->sessionEnd = sinceStart; });
}

Task<std::optional<std::string>> FFmpegMovieEncoding::finish() {
  auto finishOnEncoder = [this](Continuation<std::optional<std::string>> done) {
    encoderQueue_->async([this, done] { done.resume(finishMovie()); });
  };
  std::optional<std::string> failure = co_await withContinuation<std::optional<std::string>>(finishOnEncoder);
  co_return failure;
}

void FFmpegMovieEncoding::cancel() { cancelled_ = true; }

std::optional<std::string> FFmpegMovieEncoding::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

void FFmpegMovieEncoding::fail(int error) {
  {
    std::lock_guard lock(mutex_);
    if (!failure_) {
      // A system error of the file says most; else FFmpeg's own words.
      auto text = muxer_->output->failure();
      failure_ = text ? std::move(*text) : ffmpegErrorText(error);
    }
  }
  failed_ = true;
}

void FFmpegMovieEncoding::encodePicture(const FrameReference& picture, std::int64_t sinceStart) {
  if (stopped()) return;
  Muxer& muxer = *muxer_;
  AVCodecContext& codec = *muxer.video;
  FrameReference scaled;
  if (picture->format == codec.pix_fmt && picture->width == codec.width && picture->height == codec.height) {
    scaled = sharedFrame(*picture);
  } else {
    // Pictures with the corner mark come as BGRA.
    muxer.scaler.reset(cachedFrameScaler(muxer.scaler.release(), picture->width, picture->height, picture->format,
                                         codec.width, codec.height, codec.pix_fmt));
    if (!muxer.scaler) return fail(AVERROR(EINVAL));
    scaled = muxer.scaledFrames.frame(codec.pix_fmt, codec.width, codec.height);
    if (scaled) {
      sws_scale(muxer.scaler.get(), picture->data, picture->linesize, 0, picture->height, scaled->data,
                scaled->linesize);
    }
  }
  if (!scaled) return fail(AVERROR(ENOMEM));
  // Two pictures never share a time, even where rounding would put them on one tick.
  const std::int64_t pts = std::max(rescaledNanoseconds(sinceStart, encodingVideoTimeBase.den), muxer.lastPts + 1);
  scaled->pts = pts + encodingWarmUpLimit;
  scaled->pict_type = muxer.lastPts < 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
  muxer.lastPts = pts;
  int result = avcodec_send_frame(&codec, scaled.get());
  if (result >= 0) result = drainEncoder(codec, *muxer.packet, [this](AVPacket& packet) { return holdVideo(packet); });
  if (result < 0) fail(result);
}

int FFmpegMovieEncoding::holdVideo(AVPacket& packet) {
  Muxer& muxer = *muxer_;
  if (packet.pts != AV_NOPTS_VALUE) packet.pts -= encodingWarmUpLimit;
  if (packet.dts != AV_NOPTS_VALUE) packet.dts -= encodingWarmUpLimit;
  // The warm-up's last pictures come out of the encoder's look-ahead after the movie's first ones went in.
  if (packet.pts < 0) {
    av_packet_unref(&packet);
    return 0;
  }
  if (muxer.holdsVideo) {
    muxer.heldVideo->duration = std::max<std::int64_t>(1, packet.pts - muxer.heldVideo->pts);
    muxer.holdsVideo = false;
    const int written = writeEncodedPacket(*muxer.format, *muxer.videoStream, *muxer.video, *muxer.heldVideo);
    if (written < 0) return written;
  }
  av_packet_move_ref(muxer.heldVideo.get(), &packet);
  muxer.holdsVideo = true;
  return 0;
}

void FFmpegMovieEncoding::encodeSound(MovieTrack track, const SoundSampleBuffer& sound, std::int64_t sinceStart) {
  if (stopped() || !sound.isReadablePCM()) return;
  SoundTrackState& state = *muxer_->sound[static_cast<std::size_t>(track)];
  const int outputChannels = state.codec->ch_layout.nb_channels;
  if (!state.converter || state.convertedEncoding != sound.encoding || state.convertedChannels != sound.channelCount ||
      state.convertedRate != sound.sampleRate) {
    state.converter.reset();
    state.convertedEncoding = sound.encoding;
    state.convertedChannels = sound.channelCount;
    state.convertedRate = sound.sampleRate;
    AVChannelLayout input{};
    av_channel_layout_default(&input, sound.channelCount);
    SwrContext* converter = nullptr;
    const AVSampleFormat format =
        sound.encoding == SoundSampleBuffer::Encoding::float32 ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
    const int rate = static_cast<int>(sound.sampleRate);
    const int made = swr_alloc_set_opts2(&converter, &state.codec->ch_layout, AV_SAMPLE_FMT_FLTP, encodingSoundRate,
                                         &input, format, rate, 0, nullptr);
    av_channel_layout_uninit(&input);
    state.converter.reset(converter);
    if (made < 0 || converter == nullptr || rate != sound.sampleRate || swr_init(converter) < 0) {
      state.converter.reset();
      return;
    }
  }
  const std::int64_t position = rescaledNanoseconds(sinceStart, encodingSoundRate);
  if (position > state.laid) {
    const int laid = laySilence(state, position - state.laid);
    if (laid < 0) return fail(laid);
  }
  if (sound.frameCount > INT_MAX / 8) return;
  const int capacity = swr_get_out_samples(state.converter.get(), static_cast<int>(sound.frameCount));
  if (capacity < 0) return;
  state.planes.resize(static_cast<std::size_t>(outputChannels));
  std::vector<std::uint8_t*> planes;
  for (auto& plane : state.planes) {
    if (plane.size() < static_cast<std::size_t>(capacity)) plane.resize(static_cast<std::size_t>(capacity));
    planes.push_back(reinterpret_cast<std::uint8_t*>(plane.data()));
  }
  const auto* input = reinterpret_cast<const std::uint8_t*>(sound.bytes.data());
  const int converted =
      swr_convert(state.converter.get(), planes.data(), capacity, &input, static_cast<int>(sound.frameCount));
  if (converted <= 0) return;
  // Sound that overlaps what is laid already is cut at its start.
  const auto skipped = static_cast<int>(std::clamp<std::int64_t>(state.laid - position, 0, converted));
  if (converted > skipped) {
    for (auto*& plane : planes) plane += static_cast<std::size_t>(skipped) * sizeof(float);
    if (av_audio_fifo_write(state.fifo.get(), reinterpret_cast<void**>(planes.data()), converted - skipped) < 0) {
      return fail(AVERROR(ENOMEM));
    }
    state.laid += converted - skipped;
  }
  const int encoded = encodeSoundFrames(state, std::nullopt);
  if (encoded < 0) fail(encoded);
}

int FFmpegMovieEncoding::laySilence(SoundTrackState& state, std::int64_t frames) {
  const std::vector<float> silence(encodingSilencePiece, 0.0f);
  std::vector<void*> planes(static_cast<std::size_t>(state.codec->ch_layout.nb_channels),
                            const_cast<float*>(silence.data()));
  while (frames > 0) {
    const auto piece = static_cast<int>(std::min<std::int64_t>(frames, encodingSilencePiece));
    if (av_audio_fifo_write(state.fifo.get(), planes.data(), piece) < 0) return AVERROR(ENOMEM);
    state.laid += piece;
    frames -= piece;
    const int encoded = encodeSoundFrames(state, std::nullopt);
    if (encoded < 0) return encoded;
  }
  return 0;
}

int FFmpegMovieEncoding::encodeSoundFrames(SoundTrackState& state, std::optional<std::int64_t> lastFrames) {
  AVCodecContext& codec = *state.codec;
  const int frameSize = codec.frame_size > 0 ? codec.frame_size : 1024;
  const bool padsLastFrame = (codec.codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) == 0;
  while (true) {
    std::int64_t available = av_audio_fifo_size(state.fifo.get());
    if (lastFrames) available = std::min(available, *lastFrames - state.encoded);
    if (available <= 0 || (!lastFrames && available < frameSize)) break;
    const auto count = static_cast<int>(std::min<std::int64_t>(available, frameSize));
    FrameReference frame(av_frame_alloc());
    if (!frame) return AVERROR(ENOMEM);
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = codec.sample_rate;
    frame->nb_samples = padsLastFrame ? frameSize : count;
    if (av_channel_layout_copy(&frame->ch_layout, &codec.ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0) {
      return AVERROR(ENOMEM);
    }
    av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, codec.ch_layout.nb_channels, AV_SAMPLE_FMT_FLTP);
    if (av_audio_fifo_read(state.fifo.get(), reinterpret_cast<void**>(frame->extended_data), count) < count) {
      return AVERROR(EIO);
    }
    frame->pts = state.encoded;
    state.encoded += count;
    int result = avcodec_send_frame(&codec, frame.get());
    if (result >= 0) {
      result = drainEncoder(codec, *muxer_->packet,
                            [this, &state](AVPacket& packet) { return state.writePacket(*muxer_->format, packet); });
    }
    if (result < 0) return result;
  }
  return 0;
}

std::optional<std::string> FFmpegMovieEncoding::finishMovie() {
  Muxer& muxer = *muxer_;
  if (!stopped()) {
    int result = 0;
    for (auto& track : muxer.sound) {
      if (!track || result < 0) continue;
      std::optional<std::int64_t> end;
      if (muxer.sessionEnd) end = rescaledNanoseconds(*muxer.sessionEnd, encodingSoundRate);
      if (end && *end > track->laid) result = laySilence(*track, *end - track->laid);
      if (result >= 0) result = encodeSoundFrames(*track, end.value_or(track->laid) - track->priming);
      av_audio_fifo_reset(track->fifo.get());
      if (result >= 0) result = avcodec_send_frame(track->codec.get(), nullptr);
      if (result >= 0) {
        result = drainEncoder(*track->codec, *muxer.packet,
                              [&muxer, &track](AVPacket& packet) { return track->writePacket(*muxer.format, packet); });
      }
    }
    if (result >= 0) result = avcodec_send_frame(muxer.video.get(), nullptr);
    if (result >= 0) {
      result = drainEncoder(*muxer.video, *muxer.packet, [this](AVPacket& packet) { return holdVideo(packet); });
    }
    if (result >= 0 && muxer.holdsVideo) {
      const std::int64_t frame = encodingVideoTimeBase.den / muxer.framesPerSecond;
      const std::int64_t end =
          muxer.sessionEnd ? rescaledNanoseconds(*muxer.sessionEnd, encodingVideoTimeBase.den) : muxer.lastPts + frame;
      muxer.heldVideo->duration = std::max<std::int64_t>(1, end - muxer.heldVideo->pts);
      muxer.holdsVideo = false;
      result = writeEncodedPacket(*muxer.format, *muxer.videoStream, *muxer.video, *muxer.heldVideo);
    }
    if (result >= 0) result = av_write_trailer(muxer.format.get());
    if (result < 0) fail(result);
  }
  muxer.output->flushToDisk();
  if (const auto failedOutput = muxer.output->failure(); failedOutput && !failed_) fail(AVERROR(EIO));
  return failure();
}

}  // namespace quorvel
