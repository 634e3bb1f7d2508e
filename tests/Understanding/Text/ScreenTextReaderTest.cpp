/*
 * Runs the screen text reader over scripted movie frames and compares both the timed lines and the
 * counters it returns. Frames are flat grey pictures, so the difference between two of them is
 * simply the difference of their levels. A frame is either recognised, skipped as unchanged, or
 * skipped as too soon after the last reading, and the tests pin the limits between these cases. A
 * manual executor runs the scan on the test's own thread, which makes failure and cancellation
 * repeatable.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "AnsweringTextRecogniser.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "Understanding/Doubles/FakeTextRecogniser.h"
#include "Understanding/Text/ScreenTextReader.h"
#include "Understanding/Doubles/ScriptedFrameReader.h"

namespace quorvel {
namespace {

// A 32 × 32 picture of one grey level; its brightness is that level exactly.
PixelImage grey(std::uint8_t level) {
  // All four bytes of a pixel hold the level, and rows have no padding: 32 × 32 × 4 = 4096 bytes.
  std::vector<std::uint8_t> bytes(32 * 32 * 4, level);
  return PixelImage{32, 32, 32 * 4, PixelBytes(std::move(bytes))};
}

Expected<ScreenTextScan, UnderstandingError> scanned(std::vector<MovieFrame> frames,
                                                     std::shared_ptr<TextRecognising> recogniser) {
  ManualExecutor executor;
  ScreenTextReader reader(std::make_shared<ScriptedFrameReader>(std::move(frames)), std::move(recogniser));
  // The dereference relies on the scan having finished by the time the executor runs out of work.
  return *runUntilIdle(executor, [&] { return reader.scan("/movies/Recording.mov"); });
}

// In each expectation here, checked is the sum of the other three counters, since a frame falls
// into exactly one case.
ScreenTextScan counts(std::int64_t checked, std::int64_t recognised, std::int64_t unchanged, std::int64_t tooSoon,
                      std::vector<ShownText> lines) {
  return {{std::move(lines)}, checked, recognised, unchanged, tooSoon};
}

TEST(ScreenTextReaderTest, AStillMovieIsReadOnceAndItsLinesRunToTheLastFrame) {
  std::vector<MovieFrame> frames;
  for (int second = 0; second < 10; ++second) frames.push_back({static_cast<double>(second), grey(100)});
  auto recogniser = std::make_shared<FakeTextRecogniser>(textOf({"Hello", "World"}));

  // Only the frame at 0 is recognised. The nine unchanged frames cost no request but still move
  // the end of both lines to 9.
  EXPECT_EQ(scanned(frames, recogniser), counts(10, 1, 9, 0, {{"Hello", 0, 9}, {"World", 0, 9}}));
  EXPECT_EQ(recogniser->requests(), std::vector<RecognitionImage>{RecognitionImage::pixels(grey(100))});

  // The second run goes through readScreenText, which gives the lines without the counters.
  ManualExecutor executor;
  ScreenTextReader reader(std::make_shared<ScriptedFrameReader>(frames), recogniser);
  EXPECT_EQ(reader.sampling(), ScreenTextSampling::standard);
  EXPECT_EQ(*runUntilIdle(executor, [&] { return reader.readScreenText("/movies/Recording.mov"); }),
            (OnScreenText{{{"Hello", 0, 9}, {"World", 0, 9}}}));
}

TEST(ScreenTextReaderTest, APictureThatChangesEverySecondIsReadEveryTwoSeconds) {
  std::vector<MovieFrame> frames;
  for (int second = 0; second < 10; ++second) {
    frames.push_back({static_cast<double>(second), grey(static_cast<std::uint8_t>(20 * second))});
  }
  const auto recogniser = std::make_shared<AnsweringTextRecogniser>([](std::size_t request, const RecognitionImage&) {
    return textOf({"Title", request == 0 ? "Intro" : "Body"});
  });
  // Levels rise by 20 a second, so no frame counts as unchanged. Readings happen at 0, 2, 4, 6 and
  // 8, and the five frames between are too soon. A skipped changed frame proves nothing about the
  // text, so Intro ends at 0 rather than 1, and the other lines end at 8 rather than 9.
  EXPECT_EQ(scanned(frames, recogniser), counts(10, 5, 0, 5, {{"Title", 0, 8}, {"Intro", 0, 0}, {"Body", 2, 8}}));
}

TEST(ScreenTextReaderTest, ChangeAndTimeLimitsAreInclusive) {
  struct Case {
    double secondTime;
    std::uint8_t secondLevel;
    ScreenTextScan expected;
  };
  // The first two rows end the line at 2 either way, so only the counters show whether the second
  // frame was read. The time limit forgives 0.0000005 seconds but not 0.000002; in the last row
  // the line therefore stays at 0.
  const std::vector<Case> cases = {
      // A change of exactly 4 levels is no change.
      {2, 104, counts(2, 1, 1, 0, {{"Text", 0, 2}})},
      {2, 105, counts(2, 2, 0, 0, {{"Text", 0, 2}})},
      // Two seconds after the last reading, give or take rounding, is not too soon.
      {1.9999995, 200, counts(2, 2, 0, 0, {{"Text", 0, 1.9999995}})},
      {1.999998, 200, counts(2, 1, 0, 1, {{"Text", 0, 0}})},
  };
  for (const Case& c : cases) {
    const auto recogniser = std::make_shared<FakeTextRecogniser>(textOf({"Text"}));
    EXPECT_EQ(scanned({{0, grey(100)}, {c.secondTime, grey(c.secondLevel)}}, recogniser), c.expected)
        << c.secondTime << " " << int(c.secondLevel);
  }
}

TEST(ScreenTextReaderTest, AFailureEndsTheWholeScanWithoutPartialText) {
  const std::vector<MovieFrame> changing = {{0, grey(0)}, {2, grey(50)}, {4, grey(100)}, {6, grey(150)}};

  const auto failsThird = std::make_shared<AnsweringTextRecogniser>(
      [](std::size_t request, const RecognitionImage&) -> Expected<RecognisedText, UnderstandingError> {
        if (request == 2) return unexpected(UnderstandingError::failed(7));
        return textOf({"Text"});
      });
  EXPECT_EQ(scanned(changing, failsThird), unexpected(UnderstandingError::failed(7)));
  // The failure at 4 seconds stops the scan, so the frame at 6 is never requested, and the two
  // texts already read are dropped.
  EXPECT_EQ(failsThird->requests.size(), 3u);

  const auto recogniser = std::make_shared<FakeTextRecogniser>(textOf({"Text"}));
  // A default-made image has no valid size; the scan answers unreadable instead of skipping the
  // frame.
  EXPECT_EQ(scanned({{0, grey(0)}, {2, PixelImage{}}}, recogniser), unexpected(UnderstandingError::unreadable()));

  ManualExecutor executor;
  // An error from the frame reader itself must come back with its own code, 12.
  ScreenTextReader failing(std::make_shared<ScriptedFrameReader>(changing, UnderstandingError::failed(12)), recogniser);
  EXPECT_EQ(*runUntilIdle(executor, [&] { return failing.scan("/movies/Recording.mov"); }),
            unexpected(UnderstandingError::failed(12)));
}

TEST(ScreenTextReaderTest, CancellingTheTaskEndsTheScanAtTheNextFrame) {
  ManualExecutor executor;
  // Declared before the recogniser because its answer cancels through this handle. The handle is
  // filled when spawn returns, so the scan must not start before runUntilIdle.
  std::optional<TaskHandle<Expected<ScreenTextScan, UnderstandingError>>> handle;
  const auto recogniser = std::make_shared<AnsweringTextRecogniser>([&](std::size_t, const RecognitionImage&) {
    handle->cancel();
    return textOf({"Text"});
  });
  ScreenTextReader reader(
      std::make_shared<ScriptedFrameReader>(std::vector<MovieFrame>{{0, grey(0)}, {2, grey(50)}, {4, grey(100)}}),
      recogniser);
  handle = spawn(executor, [&] { return reader.scan("/movies/Recording.mov"); });
  executor.runUntilIdle();
  // A zero wait is enough, as the task has already ended. The text recognised during the
  // cancelling request is not returned.
  EXPECT_EQ(*blockingWait(*handle, std::chrono::nanoseconds(0)), unexpected(UnderstandingError::cancelled()));
  EXPECT_EQ(recogniser->requests.size(), 1u);
}

}  // namespace
}  // namespace quorvel
