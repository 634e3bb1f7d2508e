/*
 * Replays the last seconds of a movie into a protected-content monitor and returns its detection,
 * if any. The reader seeks to the tail, decodes packet by packet and queues pictures, already
 * reduced to statistics, and sounds, reduced to audibility. The detecting loop pulls from both
 * queues in time order, so it has to read until it can compare the two fronts. All times are
 * seconds of the movie, not offsets into the tail. Everything runs on the calling thread, and the
 * first detection ends the replay early.
 */
#include "VideoCapture/ReplayCheck.h"

#include <algorithm>
#include <array>
#include <deque>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "MovieFiles/MovieContainer.h"
#include "PictureFiles/PictureLimits.h"
#include "QuorvelCore/FFmpeg/FFmpegPointers.h"
#include "QuorvelCore/Product/Logging.h"
#include "VideoAnalysis/FrameAnalyzer.h"
#include "VideoCapture/AppSoundTrack.h"
#include "VideoCapture/SoundEvidence.h"
#include "VideoMark/ClipMarkLayout.h"
#include "VideoMark/FramePixels.h"

namespace quorvel::ReplayCheck {
namespace {

// Seconds of replayed movie between two questions to the monitor.
constexpr double replayDecisionStride = 0.5;
// The corner mark's box grown by this many pixels is left out of the measures.
constexpr std::int64_t replayMarkMargin = 8;

// Without statistics the picture was shown but could not be converted or measured.
struct ReplayPicture {
  double time = 0;
  std::optional<FrameStatistics> statistics;
};
struct ReplaySound {
  double time = 0;
  SoundEvidence evidence;
};

// Null when FFmpeg has no decoder for the stream or the decoder does not open.
OwnedCodecContext openReplayDecoder(const AVStream& stream) {
  const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
  if (codec == nullptr) return nullptr;
  OwnedCodecContext context(avcodec_alloc_context3(codec));
  if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) return nullptr;
  // Bounds the memory that a file's declared picture size can claim.
  context->max_pixels = PictureLimits::largestPixelCount;
  context->pkt_timebase = stream.time_base;
  return avcodec_open2(context.get(), codec, nullptr) < 0 ? nullptr : std::move(context);
}

// Decodes the movie from the key frame before the tail's start into picture and sound samples. The
// picture showing at the tail's start comes first; earlier pictures and sound are left out.
class ReplayReader {
 public:
  ReplayReader(MovieContainer container, int video, std::optional<int> sound, double tailStart)
      : container_(std::move(container)), video_(video), sound_(sound), tailStart_(tailStart) {}

  // Has to succeed before the first readMore(), which uses the decoders without checking the video
  // one.
  bool open() {
    AVFormatContext* format = container_.format();
    videoDecoder_ = openReplayDecoder(*format->streams[video_]);
    if (!videoDecoder_) return false;
    if (sound_) {
      soundDecoder_ = openReplayDecoder(*format->streams[*sound_]);
      // Sound that cannot be decoded is given up, and the replay goes on with pictures alone.
      if (!soundDecoder_) sound_.reset();
    }
    for (unsigned int index = 0; index < format->nb_streams; ++index) {
      const auto stream = static_cast<int>(index);
      // Without a sound track the second comparison holds for any stream, so all but the video are
      // dropped.
      if (stream != video_ && stream != sound_) format->streams[index]->discard = AVDISCARD_ALL;
    }
    const AVRational base = format->streams[video_]->time_base;
    // In the video stream's units: 10 seconds in a 1/600 base is 6000. The backward flag picks a
    // key frame at or before it, from which decoding can start.
    const auto target = static_cast<std::int64_t>(tailStart_ / av_q2d(base));
    // Without a seek the movie is read from its start, which only costs time.
    av_seek_frame(format, video_, target, AVSEEK_FLAG_BACKWARD);
    return packet_ && frame_;
  }

  bool hasSound() const { return sound_.has_value(); }
  bool ended() const { return ended_; }
  std::deque<ReplayPicture>& pictures() { return pictures_; }
  std::deque<ReplaySound>& sounds() { return sounds_; }

  // Reads one packet; at the end of what the file holds, the decoders give what they keep. A movie cut
  // short ends where its readable part ends.
  void readMore() {
    if (ended_) return;
    AVFormatContext* format = container_.format();
    if (av_read_frame(format, packet_.get()) < 0) {
      ended_ = true;
      // A null packet tells the decoder that no more will come, so it hands out the frames it
      // still holds.
      decode(*videoDecoder_, nullptr, true);
      if (soundDecoder_) decode(*soundDecoder_, nullptr, false);
      // When no picture follows the tail's start, the one showing there is still reported.
      if (pendingPicture_) emitPicture(*pendingPicture_);
      pendingPicture_.reset();
      return;
    }
    if (packet_->stream_index == video_) {
      decode(*videoDecoder_, packet_.get(), true);
    } else if (packet_->stream_index == sound_) {
      decode(*soundDecoder_, packet_.get(), false);
    }
    av_packet_unref(packet_.get());
  }

 private:
  void decode(AVCodecContext& decoder, const AVPacket* packet, bool picture) {
    // A packet the decoder refuses is skipped, as a sample without data is.
    if (avcodec_send_packet(&decoder, packet) < 0 && packet != nullptr) return;
    // One packet may give no frame or several, so the decoder is emptied before the next packet is
    // sent.
    while (avcodec_receive_frame(&decoder, frame_.get()) >= 0) {
      if (picture) {
        takePicture();
      } else {
        takeSound();
      }
      av_frame_unref(frame_.get());
    }
  }

  void takePicture() {
    if (frame_->best_effort_timestamp == AV_NOPTS_VALUE) return;
    // The clone shares the pixels and keeps them alive after decode() unrefs the frame.
    FrameReference picture(av_frame_clone(frame_.get()));
    if (!picture) return;
    const double time = secondsOf(video_, frame_->best_effort_timestamp);
    // With the tail at 10 and pictures at 9.9, 9.98 and 10.02, the second replaces the first, is
    // then reported at 10, and the third follows at 10.02.
    if (time <= tailStart_) {
      pendingPicture_ = std::move(picture);
      return;
    }
    if (pendingPicture_) emitPicture(*pendingPicture_);
    pendingPicture_.reset();
    emitPicture(*picture);
  }

  void emitPicture(AVFrame& decoded) {
    const double time = std::max(tailStart_, secondsOf(video_, decoded.best_effort_timestamp));
    pictures_.push_back({time, statistics(decoded)});
  }

  std::optional<FrameStatistics> statistics(AVFrame& decoded) {
    // The call either reuses the given scaler or frees it and returns another, so ownership is
    // released to it and taken back.
    scaler_.reset(sws_getCachedContext(scaler_.release(), decoded.width, decoded.height,
                                       static_cast<AVPixelFormat>(decoded.format), decoded.width, decoded.height,
                                       AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler_) return std::nullopt;
    // The BGRA frame is reused while the size stays the same; a failed allocation drops it, so the
    // next picture tries again.
    if (!bgra_ || bgra_->width != decoded.width || bgra_->height != decoded.height) {
      bgra_.reset(av_frame_alloc());
      if (!bgra_) return std::nullopt;
      bgra_->format = AV_PIX_FMT_BGRA;
      bgra_->width = decoded.width;
      bgra_->height = decoded.height;
      if (av_frame_get_buffer(bgra_.get(), 0) < 0) {
        bgra_.reset();
        return std::nullopt;
      }
    }
    sws_scale(scaler_.get(), decoded.data, decoded.linesize, 0, decoded.height, bgra_->data, bgra_->linesize);
    const auto view = FramePixels::view(*bgra_);
    if (!view) return std::nullopt;
    // The mark's place follows from the picture size alone, so its area is left out whether or not
    // the movie shows a mark.
    const ClipMarkLayout mark(decoded.width, decoded.height);
    return FrameAnalyzer::statistics(*view, FrameAnalyzer::defaultGridSize, FrameAnalyzer::defaultInsetFraction,
                                     mark.box.padded(replayMarkMargin, decoded.width, decoded.height));
  }

  void takeSound() {
    if (frame_->best_effort_timestamp == AV_NOPTS_VALUE || frame_->nb_samples < 1 || frame_->sample_rate < 1) return;
    const double start = secondsOf(*sound_, frame_->best_effort_timestamp);
    const double seconds = static_cast<double>(frame_->nb_samples) / frame_->sample_rate;
    // With the tail at 10, a block of 1024 samples at 48 kHz lasts 0.021 seconds: one starting at
    // 9.98 reaches into the tail and stays, one at 9.97 is dropped.
    if (start + seconds <= tailStart_) return;
    const int channels = frame_->ch_layout.nb_channels;
    const auto samples = static_cast<std::size_t>(frame_->nb_samples);
    std::vector<std::span<const float>> buffers;
    // Planar sound gives one span per channel, interleaved sound one span over all channels.
    if (frame_->format == AV_SAMPLE_FMT_FLTP) {
      for (int channel = 0; channel < channels; ++channel) {
        buffers.emplace_back(reinterpret_cast<const float*>(frame_->extended_data[channel]), samples);
      }
    } else if (frame_->format == AV_SAMPLE_FMT_FLT) {
      buffers.emplace_back(reinterpret_cast<const float*>(frame_->data[0]),
                           samples * static_cast<std::size_t>(channels));
    }
    // Samples in another format count as inaudible, but with their real length.
    SoundEvidence evidence{false, seconds};
    if (!buffers.empty()) evidence = soundEvidence(buffers, seconds);
    sounds_.push_back({start, evidence});
  }

  double secondsOf(int stream, std::int64_t timestamp) const {
    return static_cast<double>(timestamp) * av_q2d(container_.format()->streams[stream]->time_base);
  }

  MovieContainer container_;
  int video_;
  std::optional<int> sound_;
  double tailStart_;
  OwnedCodecContext videoDecoder_;
  OwnedCodecContext soundDecoder_;
  OwnedPacket packet_{av_packet_alloc()};
  FrameReference frame_{av_frame_alloc()};
  FrameReference pendingPicture_;
  FrameReference bgra_;
  OwnedScaler scaler_;
  std::deque<ReplayPicture> pictures_;
  std::deque<ReplaySound> sounds_;
  bool ended_ = false;
};

void logUnreadable() {
  QuorvelCore::logger("video")->info("an unfinished recording could not be read back for the detector");
}

}  // namespace

// No detection is returned both for a movie without one and for a movie that cannot be read; the
// second is also logged.
std::optional<ProtectedContentMonitor::Detection> detect(const std::filesystem::path& movie,
                                                         const ProtectedContentMonitor::Configuration& configuration,
                                                         double tailSeconds) {
  // A tail shorter than one second is raised to one.
  const double tail = tailSeconds <= 1 ? 1.0 : tailSeconds;
  auto container = MovieContainer::open(movie);
  if (!container) {
    logUnreadable();
    return std::nullopt;
  }
  const AVFormatContext& format = *container->format();
  // FFmpeg gives the duration in microseconds, and an unknown one is negative, which ends as
  // unreadable below.
  const double duration = format.duration > 0 ? static_cast<double>(format.duration) / AV_TIME_BASE : 0;
  const int video = av_find_best_stream(container->format(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (!(duration > 0) || video < 0) {
    logUnreadable();
    return std::nullopt;
  }
  const std::optional<int> sound = appSoundTrack(format);
  // A movie shorter than the tail is replayed from its start.
  const double tailStart = std::max(0.0, duration - tail);
  // The container moves into the reader, so it must not be used below this line.
  ReplayReader reader(std::move(*container), video, sound, tailStart);
  if (!reader.open()) {
    logUnreadable();
    return std::nullopt;
  }

  ProtectedContentMonitor monitor(configuration, tailStart);
  double latest = tailStart;
  double strideStart = tailStart;
  // Every picture is counted, but its measures are passed on just when the monitor wants to
  // analyze that moment; otherwise it goes in as idle.
  const auto handlePicture = [&monitor](const ReplayPicture& picture) {
    monitor.countCompleteFrame(picture.time);
    if (!monitor.shouldAnalyze(picture.time)) {
      monitor.addFrame(FrameSample::withoutPicture(FrameStatus::idle, picture.time));
    } else if (picture.statistics) {
      monitor.addFrame(FrameSample::measured(FrameStatus::complete, picture.time, *picture.statistics));
    } else {
      monitor.addFrame(FrameSample::withoutPicture(FrameStatus::complete, picture.time));
    }
    return picture.time;
  };
  const auto handleSound = [&monitor, tailStart](const ReplaySound& sound) {
    // A block that began before the tail is reported from the tail's start.
    const double start = std::max(tailStart, sound.time);
    monitor.addAudio(start, sound.evidence.seconds, sound.evidence.audible);
    return start + sound.evidence.seconds;
  };
  auto& pictures = reader.pictures();
  auto& sounds = reader.sounds();
  while (true) {
    while (pictures.empty() && !reader.ended()) reader.readMore();
    // No picture is left in the file; sound that remains is handled after the loop.
    if (pictures.empty()) break;
    while (reader.hasSound() && sounds.empty() && !reader.ended()) reader.readMore();
    // Both fronts are known here unless a stream has ended, so the earlier one goes first, and a
    // picture goes before sound of the same time.
    if (!sounds.empty() && sounds.front().time < pictures.front().time) {
      latest = std::max(latest, handleSound(sounds.front()));
      sounds.pop_front();
    } else {
      latest = std::max(latest, handlePicture(pictures.front()));
      pictures.pop_front();
    }
    // From a tail at 10 the first question comes once the time reaches 10.5. If that happens at
    // 10.52, the next one waits for 11.02.
    if (latest >= strideStart + replayDecisionStride) {
      const auto decision = monitor.decision(latest);
      if (const auto* detection = std::get_if<ProtectedContentMonitor::Detection>(&decision)) return *detection;
      strideStart = latest;
    }
  }
  // Sound after the last picture still counts toward the final decision.
  while (!sounds.empty() || !reader.ended()) {
    if (sounds.empty()) {
      reader.readMore();
      continue;
    }
    latest = std::max(latest, handleSound(sounds.front()));
    sounds.pop_front();
  }
  // The last question covers the time since the latest stride, which may be shorter than a full
  // one.
  const auto decision = monitor.decisionAtEnd(latest);
  if (const auto* detection = std::get_if<ProtectedContentMonitor::Detection>(&decision)) return *detection;
  return std::nullopt;
}

}  // namespace quorvel::ReplayCheck
