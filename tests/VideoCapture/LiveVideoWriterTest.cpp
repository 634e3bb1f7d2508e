/*
 * Makes real movies with the live writer, or with FFmpegMovieEncoding directly, and checks tracks,
 * key frames, times and error texts. Finished files are read back with movieFacts() or
 * playableDuration(), so the checks rest on what is on disk and not only on the returned result.
 * Two tests hold up the output instead, with a pipe that nobody reads and a file that may not
 * grow, to see what the caller notices while the encoder's thread is stuck or failing.
 */
#include "VideoCapture/LiveVideoWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "MovieFacts.h"
#include "QuorvelCore/Files/FileDescriptor.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"
#include "SyntheticRecording.h"
#include "CapturedSamples.h"
#include "UnderstandingLive/RunToEnd.h"
#include "VideoCapture/FrameCopies.h"
#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/PlayableDuration.h"
#include "VideoCapture/FFmpegMovieEncoding.h"

namespace quorvel {
namespace {

using ::quorvel::testing::eventually;
using ::quorvel::testing::movieFacts;
using ::quorvel::testing::noisePicture;
using ::quorvel::testing::SyntheticRecording;
using ::quorvel::testing::TemporaryFolder;
using ::quorvel::testing::toneBlock;
using ::quorvel::testing::TrackFacts;

TEST(LiveVideoWriterTest, AMovieHoldsVideoThenSoundThenTheNamedMicrophoneWithKeyFramesEveryTwoSeconds) {
  struct Case {
    VideoFormat format;
    const char* codec;
    const char* tag;
  };
  // The cases differ in frame rate as well as codec, so the key frame distance must follow time:
  // 60 frames at 30 a second, 120 at 60.
  for (const Case& example :
       {Case{{VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::native}, "h264", "avc1"},
        Case{{VideoCodec::hevc, VideoFrameRate::fps60, VideoResolution::native}, "hevc", "hvc1"}}) {
    SCOPED_TRACE(example.codec);
    TemporaryFolder folder;
    SyntheticRecording recording;
    recording.format = example.format;
    recording.seconds = 4.5;
    const VideoWriterResult result = recordSyntheticMovie(folder / "movie.mov", recording);
    EXPECT_TRUE(result.wroteVideo);
    EXPECT_FALSE(result.failure);
    EXPECT_EQ(result.codec, example.codec);
    EXPECT_EQ(result.encoder, "FFmpeg");

    const auto tracks = movieFacts(folder / "movie.mov");
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 3u);
    const auto& video = (*tracks)[0];
    EXPECT_EQ(video.kind, "video");
    EXPECT_EQ(video.codec, example.codec);
    EXPECT_EQ(video.codecTag, example.tag);
    EXPECT_EQ(video.width, 320);
    EXPECT_EQ(video.height, 240);
    EXPECT_EQ(video.colourMatrix, "smpte170m");
    EXPECT_EQ(video.colourRange, "tv");
    const std::int64_t interval = 2 * framesPerSecond(example.format.frameRate);
    EXPECT_EQ(video.keyPackets.front(), 0);
    for (const std::int64_t key : video.keyPackets) EXPECT_EQ(key % interval, 0) << key;
    // Rounded up, since a last stretch shorter than two seconds also starts with a key frame: 135
    // packets at 30 a second give (135 + 59) / 60 = 3, at 0, 60 and 120.
    EXPECT_EQ(static_cast<std::int64_t>(video.keyPackets.size()), (video.packets + interval - 1) / interval);

    const auto& sound = (*tracks)[1];
    EXPECT_EQ(sound.codec, "aac");
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 48'000);
    EXPECT_NE(sound.name, "Microphone");
    const auto& microphone = (*tracks)[2];
    EXPECT_EQ(microphone.codec, "aac");
    EXPECT_EQ(microphone.channels, 1);
    EXPECT_EQ(microphone.name, "Microphone");
    for (const auto& track : *tracks) {
      // AAC packs 1024 samples at a time, about 21 ms at 48 kHz, so sound need not start or end
      // exactly with the pictures.
      EXPECT_NEAR(track.end, result.duration, 0.05) << track.kind;
      EXPECT_NEAR(track.start, 0, 0.03) << track.kind;
    }
    EXPECT_NEAR(result.duration, 4.5, 0.05);
  }
}

TEST(LiveVideoWriterTest, TheEncodersWarmUpBeforeTheMovieLeavesNoFrameInIt) {
  for (const VideoFormat format : {VideoFormat{VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::native},
                                   VideoFormat{VideoCodec::hevc, VideoFrameRate::fps60, VideoResolution::native}}) {
    SCOPED_TRACE(toString(format.codec));
    TemporaryFolder folder;
    SyntheticRecording recording;
    recording.format = format;
    recording.seconds = 2.5;
    // Without sound, no picture is written again to make the video as long as the sound.
    recording.sound = false;
    recording.microphone = false;
    const VideoWriterResult result = recordSyntheticMovie(folder / "movie.mov", recording);
    ASSERT_TRUE(result.wroteVideo);

    const auto tracks = movieFacts(folder / "movie.mov");
    ASSERT_TRUE(tracks);
    ASSERT_EQ(tracks->size(), 1u);
    const TrackFacts& video = tracks->front();
    // That is 75 pictures at 30 a second and 150 at 60; a warm-up frame left in the movie would
    // raise the count.
    EXPECT_EQ(video.packets, std::llround(2.5 * framesPerSecond(format.frameRate))) << "one frame per picture given";
    EXPECT_EQ(video.start, 0.0) << "the first picture given starts the movie";
    ASSERT_FALSE(video.keyPackets.empty());
    EXPECT_EQ(video.keyPackets.front(), 0);
    EXPECT_EQ(video.keyPackets.size(), 2u) << "a key frame at the start and two seconds later";
  }
}

TEST(LiveVideoWriterTest, AnEncoderHeldBackStillTakesSecondsOfSoundInSmallBlocks) {
  // The movie's bytes go into a pipe that is not read: once it is full, the encoder's thread waits in its
  // next write, as a busy computer holds it back.
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  FileDescriptor reading(ends[0]);
  // The encoding is given the write end, so a duplicate is kept to ask the pipe whether it has
  // room. It counts as a writer until it is closed.
  FileDescriptor watching(::dup(ends[1]));
  auto encoding = FFmpegMovieEncoding::open(
      FileDescriptor(ends[1]), {.format = {VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::native},
                                .width = 160,
                                .height = 120,
                                .recordsSound = true,
                                .recordsMicrophone = true});
  ASSERT_TRUE(encoding) << encoding.error().reason();
  MovieEncoding& movie = **encoding;
  movie.startSession(0);
  FrameConverter converter(160, 120);
  std::int64_t frame = 0;
  // With a timeout of 0 poll returns at once, and a result of 0 means that a write would wait.
  const auto pipeFull = [&watching] {
    pollfd writable{watching.get(), POLLOUT, 0};
    return ::poll(&writable, 1, 0) == 0;
  };
  // Pictures and their sound at 30 a second, until the pipe is full and the pictures pile up.
  ASSERT_TRUE(eventually([&] {
    // Worked out from the frame number each time, so rounding does not add up: frame 2 is at
    // 66,666,666 ns. The 1600 samples below last one thirtieth of a second at 48 kHz.
    const std::int64_t at = frame * nanosecondsPerSecond / 30;
    if (movie.isReady(MovieTrack::video)) {
      movie.appendPicture(converter.convert(noisePicture(160, 120, static_cast<unsigned>(frame))->pixelBuffer()), at);
    }
    if (movie.isReady(MovieTrack::sound))
      movie.appendSound(MovieTrack::sound, toneBlock(at, 1600, 2, 48'000, 440, 0.3F), at);
    if (movie.isReady(MovieTrack::microphone)) {
      movie.appendSound(MovieTrack::microphone, toneBlock(at, 1600, 1, 48'000, 440, 0.3F), at);
    }
    ++frame;
    // A full pipe alone is not enough: video must also refuse pictures, which shows that the work
    // piling up behind the blocked thread has reached its bound.
    return pipeFull() && !movie.isReady(MovieTrack::video);
  })) << "the encoder never filled the pipe: it hung";

  // Two seconds more of a microphone's blocks of 5 ms, and of the computer's sound in blocks of 1024.
  const std::int64_t from = frame * nanosecondsPerSecond / 30;
  // 400 blocks of 240 samples make 96,000, two seconds at 48 kHz. Nothing reads the pipe
  // meanwhile, so the track has to stay ready however many small blocks are waiting.
  for (std::int64_t block = 0; block < 400; ++block) {
    const std::int64_t at = from + block * 240 * nanosecondsPerSecond / 48'000;
    ASSERT_TRUE(movie.isReady(MovieTrack::microphone)) << "after " << block << " microphone blocks";
    movie.appendSound(MovieTrack::microphone, toneBlock(at, 240, 1, 48'000, 440, 0.3F), at);
  }
  for (std::int64_t block = 0; block < 94; ++block) {
    const std::int64_t at = from + block * 1024 * nanosecondsPerSecond / 48'000;
    ASSERT_TRUE(movie.isReady(MovieTrack::sound)) << "after " << block << " sound blocks";
    movie.appendSound(MovieTrack::sound, toneBlock(at, 1024, 2, 48'000, 440, 0.3F), at);
  }

  // Reading starts before the cancel so that a write stuck on the full pipe can finish. The loop
  // ends once every write end is closed, so the encoding and the duplicate must both go before the
  // join, which would otherwise wait forever.
  std::thread drain([&reading] {
    std::vector<char> bytes(1 << 16);
    while (::read(reading.get(), bytes.data(), bytes.size()) > 0) {
    }
  });
  movie.cancel();
  encoding->reset();
  watching = FileDescriptor();
  drain.join();
}

TEST(LiveVideoWriterTest, WhatTheMovieCannotBeMadeWithIsSaidInWords) {
  TemporaryFolder folder;
  VideoWriterRequest request;
  request.format = {VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::native};
  request.width = 1921;
  request.height = 1080;
  request.url = folder / "odd.mov";
  auto odd = makeLiveVideoWriter(request);
  ASSERT_FALSE(odd);
  EXPECT_EQ(odd.error().reason(), "This computer cannot encode h264 video at 1921×1080.");

  request.width = 320;
  request.height = 240;
  request.url = folder / "taken.mov";
  ::quorvel::testing::writeFile(request.url, "someone's file");
  auto taken = makeLiveVideoWriter(request);
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error().reason(), "File exists");
  // The error alone would not show that the file had not been emptied first.
  EXPECT_EQ(::quorvel::testing::readFile(request.url), "someone's file");

  // On Linux each write to /dev/full fails with ENOSPC. No picture has been given yet, so opening
  // must already write and pass the error on.
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  auto noSpace =
      FFmpegMovieEncoding::open(FileDescriptor(full), {.format = request.format, .width = 320, .height = 240});
  ASSERT_FALSE(noSpace);
  EXPECT_EQ(noSpace.error().reason(), "No space left on device");
}

// A file that may grow no further: past the size limit every write fails with EFBIG.
class FileSizeLimit {
 public:
  // By default SIGXFSZ ends the process at a write past the limit; once it is ignored, the write
  // returns an error instead.
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &before_);
    // Only the soft limit goes down, because a process without privileges could not raise the hard
    // one again.
    const rlimit limited{bytes, before_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // The limit holds for the whole process, so it must be lifted before other tests write files.
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &before_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
};

TEST(LiveVideoWriterTest, AFileThatCannotGrowIsReportedOnceInTheSystemsWords) {
  TemporaryFolder folder;
  std::mutex mutex;
  std::vector<VideoWriterEvent> events;
  VideoWriterRequest request;
  request.url = folder / "movie.mov";
  request.format = {VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::native};
  request.width = 160;
  request.height = 120;
  // Short fragments let part of the movie be complete before the size limit is reached; the last
  // check needs a playable part.
  request.fragmentInterval = 0.5;
  request.events = [&](VideoWriterEvent event) {
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
  };
  request.stopped = [](CaptureStopReason) {};
  VideoWriterResult result;
  {
    // The inner scope keeps the limit in force through finish() and lifts it before the results
    // are checked.
    const FileSizeLimit limit(100'000);
    auto writer = makeLiveVideoWriter(request);
    ASSERT_TRUE(writer);
    const auto heard = [&] {
      std::lock_guard lock(mutex);
      return !events.empty();
    };
    // The failure comes from the encoder's thread; the next picture after it is refused.
    for (int frame = 0; frame < 30 * 600 && !heard(); ++frame) {
      // Each picture is delivered on the writer's own queue and waited for, so heard() is asked
      // again before the next. The loop gives up after 18,000 pictures, ten minutes of movie.
      const CapturedFrame captured{FrameStatus::complete,
                                   ::quorvel::testing::noisePicture(160, 120, static_cast<unsigned>(frame)),
                                   captureTimeOfNanoseconds(frame * nanosecondsPerSecond / 30)};
      (*writer)->sampleQueue().sync([&] { (*writer)->captureDidOutputFrame(captured); });
    }
    result = ::quorvel::testing::runToEnd((*writer)->finish());
  }
  EXPECT_EQ(events, std::vector<VideoWriterEvent>{VideoWriterEvent::writerFailed("File too large")});
  EXPECT_EQ(result.failure, "File too large");
  EXPECT_GT(playableDuration(request.url).value_or(0), 0);
}

}  // namespace
}  // namespace quorvel
