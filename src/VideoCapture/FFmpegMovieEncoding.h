#pragma once
// The movie encoding of recordings on FFmpeg: H.264 (libx264) or HEVC (libx265, as "hvc1") without
// reordered pictures and a key frame every two seconds, AAC sound (stereo) and microphone (mono, named
// "Microphone") at 48 kHz, muxed into a QuickTime movie that is fragmented when asked, so that a
// killed writer leaves a file readable to its last whole fragment. Encoding and muxing run on a thread
// of their own behind a bounded queue per track, of pictures or of seconds of sound: a track is ready
// while its queue has room, so the sample queue never waits. Sound is laid at its times, gaps filled
// with silence, since AAC needs an unbroken signal.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "VideoCapture/MovieEncoding.h"
#include "VideoRecorderModel/CaptureProblems.h"
#include "VideoRecorderModel/VideoFormat.h"

struct AVPacket;

namespace quorvel {

class FFmpegMovieEncoding final : public MovieEncoding {
 public:
  // Pictures the video track's queue holds before it stops being ready.
  static constexpr int pictureRoom = 8;

  struct Movie {
    VideoFormat format;
    int width = 0;
    int height = 0;
    // Seconds between fragments; 0 or less writes one unfragmented movie.
    double fragmentInterval = 0;
    bool recordsSound = false;
    bool recordsMicrophone = false;
  };

  // Opens the encoders and writes the movie's header into `file`. The video encoder has already
  // encoded pictures of its own by then, which stay out of the movie, so that its first pictures cost
  // what the later ones do; that takes a moment at large sizes. Fails with the sentence for the person:
  // an encoder this computer lacks, a track the movie cannot hold, a file that cannot be written.
  static Expected<std::unique_ptr<FFmpegMovieEncoding>, WindowCaptureError> open(FileDescriptor file,
                                                                                 const Movie& movie);
  ~FFmpegMovieEncoding() override;

  void startSession(std::int64_t at) override;
  bool isReady(MovieTrack track) const override;
  bool appendPicture(FrameReference picture, std::int64_t at) override;
  bool appendSound(MovieTrack track, std::shared_ptr<const SoundSampleBuffer> sound, std::int64_t at) override;
  void endSession(std::int64_t at) override;
  Task<std::optional<std::string>> finish() override;
  void cancel() override;
  std::optional<std::string> failure() const override;
  std::string name() const override { return "FFmpeg"; }

 private:
  struct Muxer;
  struct SoundTrackState;
  explicit FFmpegMovieEncoding(std::unique_ptr<Muxer> muxer);

  // On the encoder's thread.
  void encodePicture(const FrameReference& picture, std::int64_t sinceStart);
  void encodeSound(MovieTrack track, const SoundSampleBuffer& sound, std::int64_t sinceStart);
  std::optional<std::string> finishMovie();
  int holdVideo(AVPacket& packet);
  int laySilence(SoundTrackState& state, std::int64_t frames);
  // Encodes every whole frame the track's queue holds; with `lastFrames`, also the rest up to that
  // many frames from the movie's start.
  int encodeSoundFrames(SoundTrackState& state, std::optional<std::int64_t> lastFrames);
  void fail(int error);
  bool stopped() const { return failed_.load() || cancelled_.load(); }

  std::unique_ptr<Muxer> muxer_;
  // The sample queue's: the host time of the movie's time 0.
  std::optional<std::int64_t> sessionStart_;
  // Per track, as its room counts: pictures, or nanoseconds of sound.
  std::array<std::atomic<std::int64_t>, 3> pending_{};
  std::atomic<bool> failed_{false};
  std::atomic<bool> cancelled_{false};
  mutable std::mutex mutex_;
  std::optional<std::string> failure_;
  // Last, so that it goes first: queued work ends while the muxer lives.
  std::unique_ptr<SerialExecutor> encoderQueue_;
};

}  // namespace quorvel
