/*
 * Feeds made-up pictures and tones to a movie writer as fast as it takes them, with sample times
 * laid out on an invented host clock. Recording a movie creates the file, opens the FFmpeg
 * encoding on it, wraps that encoding so that a full track is waited for, prepares the writer,
 * delivers the samples and runs the finish to its end. Delivery goes frame by frame: a picture
 * first, then the sound and microphone blocks that start before the next picture.
 */
#include "SyntheticRecording.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "CapturedSamples.h"
#include "UnderstandingLive/RunToEnd.h"
#include "VideoCapture/HostNanoseconds.h"
#include "QuorvelCore/Files/FileSystemCalls.h"
#include "VideoCapture/Doubles/ForwardingMovieEncoding.h"
#include "VideoCapture/FFmpegMovieEncoding.h"
#include "VideoCapture/VideoWriterPipeline.h"
#include "VideoCapture/SampleBufferAudio.h"

namespace quorvel::testing {
namespace {

constexpr std::int64_t syntheticStart = 5000 * nanosecondsPerSecond;
constexpr std::int64_t syntheticSoundBlock = 1024;
constexpr std::int64_t syntheticMicrophoneBlock = 441;

}  // namespace

void deliverSamples(VideoWriting& writer, const SyntheticRecording& recording) {
  const int fps = framesPerSecond(recording.format.frameRate);
  // Rounded to the nearest whole frame: 2.5 s at 30 frames a second gives 75.
  const auto frames = static_cast<int>(std::llround(recording.seconds * fps));
  std::int64_t soundFrame = 0;
  std::int64_t microphoneFrame = 0;
  for (int frame = 0; frame < frames; ++frame) {
    const std::int64_t now = syntheticStart + frame * nanosecondsPerSecond / fps;
    auto picture = recording.picture ? recording.picture(frame)
                                     : noisePicture(recording.width, recording.height, static_cast<unsigned>(frame));
    const CapturedFrame captured{FrameStatus::complete, std::move(picture), captureTimeOfNanoseconds(now)};
    // The call blocks until the writer has taken the sample, so the closure may refer to this
    // loop's locals and the order of samples is kept.
    writer.sampleQueue().sync([&] { writer.captureDidOutputFrame(captured); });
    // Blocks that start before the next picture's time belong to this turn. At 30 frames a second,
    // frame 0 lasts until 33.3 ms and takes the sound blocks at 0 and 21.3 ms and the microphone
    // blocks at 0, 10, 20 and 30 ms.
    const std::int64_t until = syntheticStart + (frame + 1) * nanosecondsPerSecond / fps;
    while (recording.sound && syntheticStart + soundFrame * nanosecondsPerSecond / 48'000 < until) {
      const std::int64_t at = syntheticStart + soundFrame * nanosecondsPerSecond / 48'000;
      // The level is asked for once a block, at its start, so a change inside a block shows from
      // the next one on.
      const SampleBufferAudio audio(toneBlock(at, syntheticSoundBlock, 2, 48'000, 440,
                                              recording.soundLevel(secondsOfNanoseconds(at - syntheticStart))));
      writer.sampleQueue().sync([&] { writer.captureDidOutputAudio(audio); });
      soundFrame += syntheticSoundBlock;
    }
    while (recording.microphone && syntheticStart + microphoneFrame * nanosecondsPerSecond / 44'100 < until) {
      const std::int64_t at = syntheticStart + microphoneFrame * nanosecondsPerSecond / 44'100;
      const SampleBufferAudio audio(toneBlock(at, syntheticMicrophoneBlock, 2, 44'100, 1000, 0.2f));
      writer.sampleQueue().sync([&] { writer.captureDidOutputMicrophone(audio); });
      microphoneFrame += syntheticMicrophoneBlock;
    }
  }
}

namespace {

// The live encoding, but a track that has no room yet is waited for, so that a recording delivered
// faster than real time loses no sample.
class PatientMovieEncoding final : public ForwardingMovieEncoding {
 public:
  PatientMovieEncoding(std::unique_ptr<MovieEncoding> encoding, const SyntheticRecording& recording)
      : ForwardingMovieEncoding(std::move(encoding)), sound_(recording.sound), microphone_(recording.microphone) {}

  bool isReady(MovieTrack track) const override {
    // A track the recording leaves out answers at once instead of waiting for room.
    if ((track == MovieTrack::sound && !sound_) || (track == MovieTrack::microphone && !microphone_)) return false;
    // A short nap rather than a spin, so that the waiting costs no processor time of its own.
    while (!forwarded().isReady(track) && !forwarded().failure())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asked again because the wait also ends on a failure, when the track may still have no room.
    return forwarded().isReady(track);
  }

 private:
  bool sound_;
  bool microphone_;
};

}  // namespace

VideoWriterResult recordSyntheticMovie(const std::filesystem::path& path, const SyntheticRecording& recording) {
  VideoWriterRequest request;
  request.url = path;
  request.format = recording.format;
  request.width = recording.width;
  request.height = recording.height;
  request.fragmentInterval = recording.fragmentInterval;
  request.recordsSound = recording.sound;
  request.recordsMicrophone = recording.microphone;
  // Events are ignored while the movie is made; the caller learns of a failure from the result.
  request.events = [](VideoWriterEvent) {};
  request.stopped = [](CaptureStopReason) {};
  auto file = FileSystemCalls::live().createExclusive(path, 0644);
  if (!file) {
    ADD_FAILURE() << "no movie file at " << path;
    return {};
  }
  auto encoding = FFmpegMovieEncoding::open(std::move(*file), {.format = recording.format,
                                                               .width = recording.width,
                                                               .height = recording.height,
                                                               .fragmentInterval = recording.fragmentInterval,
                                                               .recordsSound = recording.sound,
                                                               .recordsMicrophone = recording.microphone});
  if (!encoding) {
    ADD_FAILURE() << "no encoding: " << encoding.error().reason();
    return {};
  }
  VideoWriterPipeline writer(request, std::make_unique<PatientMovieEncoding>(std::move(*encoding), recording), nullptr);
  writer.prepare(FFmpegMovieEncoding::pictureRoom);
  deliverSamples(writer, recording);
  return runToEnd(writer.finish());
}

}  // namespace quorvel::testing
