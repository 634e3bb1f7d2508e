/*
 * Drives the movie writer with pictures and sounds at chosen host times and compares what a
 * collecting encoding received. A test makes a pipeline, delivers samples through helpers that
 * block on the sample queue, and then reads the encoding's record and the pipeline's statistics.
 * The first picture starts the movie, and sound heard before it is cut off. A pause is closed up
 * so that later samples follow where the movie stopped, and finishing without a picture abandons
 * the movie.
 */
#include "VideoCapture/VideoWriterPipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "CapturedSamples.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "UnderstandingLive/RunToEnd.h"
#include "VideoCapture/Doubles/CollectingMovieEncoding.h"
#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/SampleBufferAudio.h"

namespace quorvel {
namespace {

using ::quorvel::testing::colourPicture;
using ::quorvel::testing::noisePicture;
using ::quorvel::testing::toneBlock;

// Capture times start far from 0, as host-clock times do.
constexpr std::int64_t pipelineTestBase = 1000 * nanosecondsPerSecond;
// Cut to 33,333,333 ns, so thirty of them fall 10 ns short of a second.
constexpr std::int64_t frameAt30 = nanosecondsPerSecond / 30;

std::int64_t hostAt(double seconds) { return pipelineTestBase + nanosecondsOfSeconds(seconds); }

struct WriterSetUp {
  bool sound = false;
  bool microphone = false;
  bool detects = false;
};

class VideoWriterPipelineTest : public ::testing::Test {
 protected:
  // Builds a fresh pipeline and encoding; tests with several cases call it once a turn. The
  // pipeline owns the encoding, so `encoding_` is good only until the next call. The collected
  // events are not emptied.
  void make(WriterSetUp setUp) {
    auto encoding = std::make_unique<CollectingMovieEncoding>();
    encoding_ = encoding.get();
    VideoWriterRequest request;
    request.format = {VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::native};
    request.width = 64;
    request.height = 64;
    request.recordsSound = setUp.sound;
    request.recordsMicrophone = setUp.microphone;
    request.detectsProtectedContent = setUp.detects;
    // Events may come from a thread other than the test's, hence the lock here and in `events`.
    request.events = [this](VideoWriterEvent event) {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
    };
    request.stopped = [](CaptureStopReason) {};
    // The writer's clock is read from `hostNow_`, so a test decides at what time a resume happens.
    pipeline_ = std::make_shared<VideoWriterPipeline>(request, std::move(encoding), nullptr,
                                                      [this] { return hostNow_.load(); });
  }

  // Blocks until the writer has handled the frame, so the record can be read straight after.
  void deliver(const CapturedFrame& frame) {
    pipeline_->sampleQueue().sync([&] { pipeline_->captureDidOutputFrame(frame); });
  }
  void picture(std::int64_t host, std::shared_ptr<const CapturedPicture> picture = noisePicture(64, 64, 1),
               FrameStatus status = FrameStatus::complete) {
    deliver({status, std::move(picture), captureTimeOfNanoseconds(host)});
  }
  void withoutPicture(std::int64_t host, FrameStatus status = FrameStatus::idle) {
    deliver({status, nullptr, captureTimeOfNanoseconds(host)});
  }
  void sound(std::int64_t host, std::int64_t frames, float level = 0.5f) {
    const SampleBufferAudio audio(toneBlock(host, frames, 2, 48'000, 440, level));
    pipeline_->sampleQueue().sync([&] { pipeline_->captureDidOutputAudio(audio); });
  }
  void microphone(std::int64_t host, std::int64_t frames) {
    const SampleBufferAudio audio(toneBlock(host, frames, 1, 48'000, 440, 0.5f));
    pipeline_->sampleQueue().sync([&] { pipeline_->captureDidOutputMicrophone(audio); });
  }

  std::vector<VideoWriterEvent> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  VideoWriterResult finish() { return ::quorvel::testing::runToEnd(pipeline_->finish()); }

  // What the writer's clock reads; the synthetic capture times lie far after it unless a test sets it.
  std::atomic<std::int64_t> hostNow_ = 0;
  CollectingMovieEncoding* encoding_ = nullptr;
  std::shared_ptr<VideoWriterPipeline> pipeline_;
  std::mutex mutex_;
  std::vector<VideoWriterEvent> events_;
};

TEST_F(VideoWriterPipelineTest, NeitherThePreparationNorFramesWithoutPictureWriteAnythingBeforeTheFirstPicture) {
  make({});
  pipeline_->prepare(8);
  withoutPicture(hostAt(0));
  withoutPicture(hostAt(0.5), FrameStatus::blank);
  EXPECT_FALSE(encoding_->record().sessionStart);
  EXPECT_EQ(pipeline_->statistics(), VideoWriterStatistics{});

  picture(hostAt(1));
  const auto record = encoding_->record();
  EXPECT_EQ(record.sessionStart, hostAt(1));
  EXPECT_EQ(record.pictures, std::vector<std::int64_t>{hostAt(1)});
}

TEST_F(VideoWriterPipelineTest, TicksTheCaptureSkippedCountAsDroppedOnceTheMovieBegan) {
  make({});
  // The last field is the number of ticks skipped before the frame. The 7 and 2 come before or
  // with the first picture and are left out; the later 4 and 3 add up to the 7 dropped.
  deliver({FrameStatus::idle, nullptr, captureTimeOfNanoseconds(hostAt(0)), 7});
  deliver({FrameStatus::complete, noisePicture(64, 64, 1), captureTimeOfNanoseconds(hostAt(0.5)), 2});
  EXPECT_EQ(pipeline_->statistics().framesDropped, 0) << "before the first picture there is no movie to lose frames of";

  deliver({FrameStatus::complete, noisePicture(64, 64, 2), captureTimeOfNanoseconds(hostAt(1)), 4});
  deliver({FrameStatus::idle, nullptr, captureTimeOfNanoseconds(hostAt(1.5)), 3});
  EXPECT_EQ(pipeline_->statistics().framesDropped, 7);
  EXPECT_EQ(encoding_->record().pictures, (std::vector<std::int64_t>{hostAt(0.5), hostAt(1)}))
      << "a skipped tick is counted, never made up for with copies";
}

TEST_F(VideoWriterPipelineTest, EveryTickThatIsNotLostIsAFrameOfTheMovieAndEveryLostOneIsCountedDropped) {
  make({});
  const auto tick = [](int index) { return hostAt(0) + index * frameAt30; };
  picture(tick(0));
  withoutPicture(tick(1));
  withoutPicture(tick(2), FrameStatus::suspended);
  picture(tick(3), noisePicture(64, 64, 2));
  deliver({FrameStatus::idle, nullptr, captureTimeOfNanoseconds(tick(6)), 2});
  encoding_->setReady(MovieTrack::video, false);
  withoutPicture(tick(7));
  encoding_->setReady(MovieTrack::video, true);
  withoutPicture(tick(8));

  EXPECT_EQ(encoding_->record().pictures,
            (std::vector<std::int64_t>{tick(0), tick(1), tick(2), tick(3), tick(6), tick(8)}))
      << "a tick without a new picture holds the last one for its time";
  const VideoWriterStatistics statistics = pipeline_->statistics();
  EXPECT_EQ(statistics.framesWritten, 2);
  EXPECT_EQ(statistics.stillPicturesWritten, 4);
  EXPECT_EQ(statistics.framesDropped, 3) << "the two ticks the capture skipped and the one the encoder had no room for";
}

TEST_F(VideoWriterPipelineTest, TheLastPictureIsWrittenAgainEverySecondHalfASecondBehindTheNewestFrame) {
  make({});
  picture(hostAt(0));
  // Frames run to 2.5 s. A repeat falls due once the newest frame is half a second past it: the
  // one for 1 s at 1.5 s, the one for 2 s at 2.5 s, and none yet for 3 s.
  for (int tenth = 1; tenth <= 25; ++tenth) withoutPicture(hostAt(tenth / 10.0));
  EXPECT_EQ(encoding_->record().pictures, (std::vector<std::int64_t>{hostAt(0), hostAt(1), hostAt(2)}));
  EXPECT_EQ(pipeline_->statistics().stillPicturesWritten, 2);
}

TEST_F(VideoWriterPipelineTest, AfterAPauseTheFirstSampleLandsWhereTheMovieStopped) {
  struct Case {
    const char* name;
    bool resumesWithSound;
    double recordedSeconds;
  };
  for (const Case& example :
       {Case{"a picture", false, 10 + 1 / 30.0}, Case{"sound, with the picture shown while paused", true, 10.1}}) {
    SCOPED_TRACE(example.name);
    make({.sound = true});
    picture(hostAt(0));
    // This picture lasts one frame, so the movie stops at 10 s, where the first sample after the
    // pause must land.
    picture(hostAt(10) - frameAt30);
    pipeline_->pause();
    // Shown while paused, so it is not written at its own time. When sound resumes the movie
    // without a new picture, this one is written at 10 s.
    picture(hostAt(15), colourPicture(64, 64, 0, 0, 200));
    picture(hostAt(16), nullptr, FrameStatus::idle);
    pipeline_->resume();
    if (example.resumesWithSound) {
      sound(hostAt(30), 4800);
    } else {
      picture(hostAt(30));
    }
    const auto record = encoding_->record();
    EXPECT_EQ(record.pictures.back(), hostAt(10));
    if (example.resumesWithSound) {
      ASSERT_EQ(record.sound.at(MovieTrack::sound).size(), 1u);
      EXPECT_EQ(record.sound.at(MovieTrack::sound)[0].at, hostAt(10));
    }
    // With a picture the movie grows by one frame to 10.033 s, with 4800 frames of sound by 0.1 s
    // to 10.1 s. The tolerance of 1 ns takes in the part cut off in `frameAt30`.
    EXPECT_NEAR(pipeline_->statistics().recordedSeconds, example.recordedSeconds, 1e-9);
  }
}

// A second of picture and 0.9 s of both sounds, which reach the writer some way behind the pictures of
// their time; then blocks heard from 0.9 s on, across the picture's stop at 1 s, as they come later.
class SoundBehindThePictureTest : public VideoWriterPipelineTest {
 protected:
  // At 48 kHz this is 0.06 s, so blocks at 0.9, 0.96 and 1.02 s lie end to end and the second one
  // crosses the stop at 1 s.
  static constexpr std::int64_t lateBlock = 2880;

  void recordASecond() {
    make({.sound = true, .microphone = true});
    picture(hostAt(0));
    picture(hostAt(1) - frameAt30);
    sound(hostAt(0), 43'200);
    microphone(hostAt(0), 43'200);
  }
  // A block heard from 1.02 s on is heard after the stop.
  void lateSound(std::initializer_list<double> starts = {0.9, 0.96, 1.02}) {
    for (const double start : starts) {
      sound(hostAt(start), lateBlock);
      microphone(hostAt(start), lateBlock);
    }
  }
  // Each track holds what was heard up to the picture's stop, and nothing heard later.
  static std::vector<CollectingMovieEncoding::SoundBlock> heardUpToTheStop() {
    // The block from 0.96 s runs to 1.02 s; its first 0.04 s, 1920 frames, lie before the stop and
    // the rest is cut.
    return {{hostAt(0), 43'200, false}, {hostAt(0.9), lateBlock, false}, {hostAt(0.96), 1920, false}};
  }
};

TEST_F(SoundBehindThePictureTest, SoundHeardBeforeAPauseIsWrittenUpToItWhenItComesAfterTheResumeOrBefore) {
  for (const bool afterTheResume : {false, true}) {
    SCOPED_TRACE(afterTheResume ? "came after the resume" : "came while paused");
    recordASecond();
    pipeline_->pause();
    if (afterTheResume) {
      // What is heard after the resume starts the movie again, whenever it was heard.
      pipeline_->resume();
      lateSound({0.9, 0.96});
    } else {
      lateSound();
      pipeline_->resume();
    }
    // Heard 29 s after the stop, yet it must lie at 1 s, straight after the sound cut there.
    sound(hostAt(30), 4800);
    microphone(hostAt(30), 4800);
    auto expected = heardUpToTheStop();
    expected.push_back({hostAt(1), 4800, false});
    auto written = encoding_->record().sound;
    EXPECT_EQ(written[MovieTrack::sound], expected);
    EXPECT_EQ(written[MovieTrack::microphone], expected);
  }
}

TEST_F(SoundBehindThePictureTest, WhatWasHeardFromTheResumeOnFollowsThePauseAndWhatWasHeardWhilePausedDoesNot) {
  // The first picture after the resume comes before the sound heard since, which was heard partly
  // before the resume: the sound comes behind the pictures, or ahead of its time.
  for (const bool aheadOfItsTime : {false, true}) {
    SCOPED_TRACE(aheadOfItsTime ? "came before the resume" : "came after the first picture");
    recordASecond();
    pipeline_->pause();
    lateSound();
    // The resume now counts as happening at 30 s, which divides the sound by when it was heard
    // rather than by when it came.
    hostNow_ = hostAt(30);
    const auto aroundTheResume = [this] {
      // The first block ends at 30 s, right at the resume, and is left out whole. The second runs
      // from 29.98 to 30.04 s, so its last 0.04 s, 1920 frames, are kept.
      for (const double start : {29.94, 29.98}) {
        sound(hostAt(start), lateBlock);
        microphone(hostAt(start), lateBlock);
      }
    };
    if (aheadOfItsTime) aroundTheResume();
    pipeline_->resume();
    picture(hostAt(30.02));
    if (!aheadOfItsTime) aroundTheResume();
    sound(hostAt(30.04), lateBlock);
    microphone(hostAt(30.04), lateBlock);
    // The resume, not the first picture, sets the shift: 30 s becomes 1 s, so the picture at 30.02
    // s lands at 1.02 s and the sound at 30.04 s lands at 1.04 s.
    EXPECT_EQ(encoding_->record().pictures.back(), hostAt(1.02));
    auto expected = heardUpToTheStop();
    expected.push_back({hostAt(1), 1920, false});
    expected.push_back({hostAt(1.04), lateBlock, false});
    auto written = encoding_->record().sound;
    EXPECT_EQ(written[MovieTrack::sound], expected);
    EXPECT_EQ(written[MovieTrack::microphone], expected);
  }
}

TEST_F(SoundBehindThePictureTest, TheEndOfThePictureWaitsForTheSoundHeardUpToItAndTheMovieEndsThere) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "ended while paused" : "ended while recording");
    recordASecond();
    if (paused) pipeline_->pause();
    ManualExecutor executor;
    const TaskHandle<void> ending = spawn(executor, pipeline_->endPicture());
    // Lets the ending start and come to its wait; both tracks have reached only 0.9 s so far.
    executor.runUntilIdle();
    picture(hostAt(1));
    // Brings both tracks past 1 s, so the ending can finish when the executor runs again.
    lateSound();
    executor.runUntilIdle();
    EXPECT_TRUE(ending.isFinished()) << "both tracks have come up to the picture's end";

    const VideoWriterResult result = finish();
    const auto record = encoding_->record();
    EXPECT_EQ(record.pictures, (std::vector<std::int64_t>{hostAt(0), hostAt(1) - frameAt30}));
    EXPECT_EQ(record.sessionEnd, hostAt(1));
    EXPECT_EQ(record.sound.at(MovieTrack::sound), heardUpToTheStop());
    EXPECT_EQ(record.sound.at(MovieTrack::microphone), heardUpToTheStop());
    EXPECT_DOUBLE_EQ(result.duration, 1.0);
  }
}

TEST_F(VideoWriterPipelineTest, TheSessionEndsWithTheSoundAndTheLastPictureLastsUntilThen) {
  // Also with the encoder still busy at the end: that last picture is what makes the picture last as long
  // as the recording.
  for (const bool encoderBusyAtTheEnd : {false, true}) {
    SCOPED_TRACE(encoderBusyAtTheEnd ? "encoder busy at the end" : "encoder ready at the end");
    make({.sound = true});
    picture(hostAt(0));
    // Six blocks of half a second take the sound to 3 s. With no further picture they also move
    // the movie's time on, so that the repeats at 1 and 2 s fall due.
    for (int half = 0; half < 6; ++half) sound(hostAt(half / 2.0), 24'000);
    encoding_->setReady(MovieTrack::video, !encoderBusyAtTheEnd);
    const VideoWriterResult result = finish();
    const auto record = encoding_->record();
    // The last picture is written once more, one frame before the end, so that it lasts until 3 s.
    // The statistics leave this one out: of four pictures, one counts as a frame and two as
    // stills.
    EXPECT_EQ(record.pictures, (std::vector<std::int64_t>{hostAt(0), hostAt(1), hostAt(2), hostAt(3) - frameAt30}));
    EXPECT_EQ(record.sessionEnd, hostAt(3));
    EXPECT_TRUE(record.finished);
    EXPECT_TRUE(result.wroteVideo);
    EXPECT_DOUBLE_EQ(result.duration, 3.0);
    EXPECT_EQ(result.statistics.framesWritten, 1);
    EXPECT_EQ(result.statistics.stillPicturesWritten, 2);
    EXPECT_EQ(result.statistics.audioChunksWritten, 6);
    EXPECT_EQ(result.codec, "h264");
  }
}

TEST_F(VideoWriterPipelineTest, SoundStartingInsideTheWrittenSoundIsKeptUpToTwoFrames) {
  struct Case {
    std::int64_t framesEarly;
    bool kept;
  };
  for (const Case& example : {Case{1, true}, Case{3, false}}) {
    SCOPED_TRACE(example.framesEarly);
    make({.sound = true});
    picture(hostAt(0));
    sound(hostAt(0), 4800);
    // One frame at 48 kHz is 20,833 ns. A start one frame early is let through; three frames early
    // counts as an overlap, and the block is dropped whole.
    sound(hostAt(0.1) - example.framesEarly * nanosecondsPerSecond / 48'000, 480);
    EXPECT_EQ(encoding_->record().sound[MovieTrack::sound].size(), example.kept ? 2u : 1u);
    EXPECT_EQ(pipeline_->statistics().audioChunksDropped, example.kept ? 0 : 1);
  }
}

TEST_F(VideoWriterPipelineTest, SoundHeardFromTheFirstPictureOnIsWrittenWholeThoughItBeganBeforeOrCameFirst) {
  // A picture reaches the writer a moment after it was read, later than the sound heard with it.
  using Block = CollectingMovieEncoding::SoundBlock;
  struct Case {
    const char* name;
    bool comesFirst;
    // Of blocks of 0.1 s, from the first picture's time.
    double start;
    std::vector<Block> sound;
    std::vector<Block> microphone;
  };
  // Starting at 0.05 s, the microphone gets 2400 frames of silence in front, while the computer's
  // sound keeps its gap. Starting at -0.05 s, both lose the half before the picture and keep 2400
  // frames from 0 on. Starting at -0.1 s, a block ends right at the picture and nothing is left.
  const std::vector<Case> cases = {
      {"heard after the picture, came first",
       true,
       0.05,
       {{hostAt(0.05), 4800, false}},
       {{hostAt(0), 2400, true}, {hostAt(0.05), 4800, false}}},
      {"began before the picture, came first", true, -0.05, {{hostAt(0), 2400, false}}, {{hostAt(0), 2400, false}}},
      {"began before the picture, came after it", false, -0.05, {{hostAt(0), 2400, false}}, {{hostAt(0), 2400, false}}},
      {"ended as the picture was read", true, -0.1, {}, {}},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.name);
    make({.sound = true, .microphone = true});
    if (!example.comesFirst) picture(hostAt(0));
    sound(hostAt(example.start), 4800);
    microphone(hostAt(example.start), 4800);
    // Sound that came first must be held until this picture fixes where the movie begins.
    if (example.comesFirst) picture(hostAt(0));
    // A copy of its own, since looking up a track with [] adds an empty entry when nothing was
    // written to it, and the last case compares against that.
    auto written = encoding_->record().sound;
    EXPECT_EQ(written[MovieTrack::sound], example.sound);
    EXPECT_EQ(written[MovieTrack::microphone], example.microphone);
  }
}

TEST_F(VideoWriterPipelineTest, MicrophoneBlocksLieEndToEndWithSilenceForGapsAndOverlapsDropped) {
  using Block = CollectingMovieEncoding::SoundBlock;
  struct Case {
    double late;
    std::vector<Block> blocks;
    std::int64_t dropped;
  };
  // Lateness counts from the first block's end at 0.1 s. A gap of 1 ms is closed by moving the
  // block up; 10 ms becomes 480 frames of silence and 100 ms becomes 4800. A block 10 ms early
  // overlaps what is written and is dropped.
  const std::vector<Case> cases = {
      {0.001, {{hostAt(0), 4800, false}, {hostAt(0.1), 480, false}}, 0},
      {0.01, {{hostAt(0), 4800, false}, {hostAt(0.1), 480, true}, {hostAt(0.11), 480, false}}, 0},
      {0.1, {{hostAt(0), 4800, false}, {hostAt(0.1), 4800, true}, {hostAt(0.2), 480, false}}, 0},
      {-0.01, {{hostAt(0), 4800, false}}, 1},
  };
  for (const Case& example : cases) {
    SCOPED_TRACE(example.late);
    make({.microphone = true});
    picture(hostAt(0));
    microphone(hostAt(0), 4800);
    microphone(hostAt(0.1 + example.late), 480);
    EXPECT_EQ(encoding_->record().sound[MovieTrack::microphone], example.blocks);
    EXPECT_EQ(pipeline_->statistics().microphoneChunksDropped, example.dropped);
  }
}

TEST_F(VideoWriterPipelineTest, MicrophoneBlocksThatComeSecondsAfterThePicturesOfTheirTimeAreWrittenWhole) {
  // On a busy computer the sound server or its thread stalls while the pictures go on.
  make({.microphone = true});
  picture(hostAt(0));
  // The pictures run to 4 s before any microphone block comes, so the first block is 4 s behind.
  // Silence must not have been written in its place, or the block would overlap it and be dropped.
  for (int tenth = 1; tenth <= 40; ++tenth) withoutPicture(hostAt(tenth / 10.0));
  for (int tenth = 0; tenth < 40; ++tenth) microphone(hostAt(tenth / 10.0), 4800);
  std::vector<CollectingMovieEncoding::SoundBlock> expected;
  for (int tenth = 0; tenth < 40; ++tenth) expected.push_back({hostAt(tenth / 10.0), 4800, false});
  EXPECT_EQ(encoding_->record().sound[MovieTrack::microphone], expected);
  EXPECT_EQ(pipeline_->statistics().microphoneChunksDropped, 0);
}

TEST_F(VideoWriterPipelineTest, AQuietMicrophoneTrailsTheNewestSampleWithSilenceInHalfSecondBlocks) {
  // Five seconds behind it, beyond where a stalled microphone's blocks may still be on their way.
  make({.microphone = true});
  picture(hostAt(0));
  withoutPicture(hostAt(7.5));
  std::vector<CollectingMovieEncoding::SoundBlock> expected;
  // The newest sample is at 7.5 s, so silence is due up to 2.5 s: five blocks of 24,000 frames,
  // half a second each.
  for (int block = 0; block < 5; ++block) expected.push_back({hostAt(block / 2.0), 24'000, true});
  EXPECT_EQ(encoding_->record().sound[MovieTrack::microphone], expected);
  EXPECT_EQ(pipeline_->statistics().microphoneSeconds, 0);
}

TEST_F(VideoWriterPipelineTest, AFailingMovieIsReportedOnceWithItsFirstText) {
  make({.sound = true});
  picture(hostAt(0));
  // Three more samples reach the writer after this, yet only one event may come of them.
  encoding_->failWith("No space left on device");
  picture(hostAt(0.1));
  sound(hostAt(0.1), 480);
  picture(hostAt(0.2));
  EXPECT_EQ(events(), std::vector<VideoWriterEvent>{VideoWriterEvent::writerFailed("No space left on device")});
  const VideoWriterResult result = finish();
  EXPECT_EQ(result.failure, "No space left on device");
  EXPECT_FALSE(encoding_->record().sessionEnd);
}

TEST_F(VideoWriterPipelineTest, AProtectedPictureWhileSoundPlaysStopsTheWritingAndEndsTheMovieThere) {
  make({.sound = true, .detects = true});
  const auto black = colourPicture(64, 64, 0, 0, 0);
  int frame = 0;
  // Ends at the first event. Should none come, the limit of 12 s ends the loop and the check on
  // the number of events fails.
  for (; frame < 30 * 12 && events().empty(); ++frame) {
    const std::int64_t host = pipelineTestBase + frame * frameAt30;
    picture(host, frame < 60 ? noisePicture(64, 64, static_cast<unsigned>(frame)) : black);
    // Sound comes with every third frame and lasts 0.1 s, so it plays on without a gap. Three
    // frame lengths are 1 ns short of a block, well inside the overlap that is let through.
    if (frame % 3 == 0) sound(host, 4800);
  }
  const auto seen = events();
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_EQ(seen[0].kind, VideoWriterEvent::Kind::protectedContent);
  const std::size_t written = encoding_->record().pictures.size();
  picture(pipelineTestBase + frame * frameAt30);
  EXPECT_EQ(encoding_->record().pictures.size(), written);

  const VideoWriterResult result = finish();
  EXPECT_EQ(result.detection, seen[0].detection);
  // `detectedAt` counts seconds from the first picture, which here lies at the base time.
  EXPECT_EQ(encoding_->record().sessionEnd, pipelineTestBase + nanosecondsOfSeconds(seen[0].detection.detectedAt));
}

TEST_F(VideoWriterPipelineTest, FinishingWithoutAPictureAbandonsTheMovie) {
  make({.sound = true});
  // Without a picture the movie never begins, so this sound has no session to lie in and finishing
  // cancels the encoding.
  sound(hostAt(0), 4800);
  const VideoWriterResult result = finish();
  EXPECT_FALSE(result.wroteVideo);
  EXPECT_EQ(result.duration, 0);
  EXPECT_TRUE(encoding_->record().cancelled);
  EXPECT_FALSE(encoding_->record().finished);
}

}  // namespace
}  // namespace quorvel
