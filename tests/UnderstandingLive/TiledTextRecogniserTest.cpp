#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "TextPicture.h"
#include "UnderstandingLive/TiledTextRecogniser.h"

namespace quorvel {
namespace {

// Keeps every tile it is asked to read; answers each with one line "tile N" in the middle of the
// tile, or, when told to wait, only once the test resumes it.
class TileReaderDouble final : public TextTileReading {
 public:
  using Lines = Expected<std::vector<RawTextLine>, UnderstandingError>;

  Task<Lines> readLines(PixelImage tile) override {
    const std::size_t index = tiles.size();
    tiles.push_back(std::move(tile));
    if (!waits) co_return lineOf(index);
    auto park = [this, index](Continuation<Lines> continuation) { waiting.emplace(index, std::move(continuation)); };
    Lines lines = co_await withContinuation<Lines>(std::move(park));
    cancelledWhenAnswered.push_back(isCancelled());
    co_return lines;
  }

  static Lines lineOf(std::size_t index) {
    const std::string text = "tile " + std::to_string(index);
    return std::vector<RawTextLine>{{text, 0.9, {0.25, 0.5, 0.5, 0.1}, {{text, {0.25, 0.5, 0.5, 0.1}}}}};
  }

  bool waits = false;
  std::vector<PixelImage> tiles;
  std::map<std::size_t, Continuation<Lines>> waiting;
  // Whether the tile's task was cancelled when its waiting answer came.
  std::vector<bool> cancelledWhenAnswered;
};

struct Reading {
  std::shared_ptr<TileReaderDouble> reader = std::make_shared<TileReaderDouble>();
  TiledTextRecogniser recogniser{reader, TileLayout::large, TileLayout::overlap};
};

TEST(TiledTextRecogniserTest, ReadsAPictureThatFitsWholeWithoutCopyingIt) {
  ManualExecutor executor;
  Reading reading;
  const PixelImage picture = testing::filledPicture(2560, 1600, 0xFFFFFFFF);
  const auto report =
      *runUntilIdle(executor, [&] { return reading.recogniser.read(RecognitionImage::pixels(picture)); });
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->tiles, 1);
  EXPECT_EQ(report->pixelWidth, 2560);
  EXPECT_EQ(report->pixelHeight, 1600);
  ASSERT_EQ(reading.reader->tiles.size(), 1u);
  EXPECT_EQ(reading.reader->tiles[0].bgra.bytes().data(), picture.bgra.bytes().data());
  // The reader's lower-left box (0.25, 0.5, 0.5, 0.1) of the whole picture.
  ASSERT_EQ(report->text.lines.size(), 1u);
  EXPECT_EQ(report->text.lines[0].text, "tile 0");
  EXPECT_NEAR(report->text.lines[0].box.x, 0.25, 1e-9);
  EXPECT_NEAR(report->text.lines[0].box.y, 0.4, 1e-9);
  EXPECT_EQ(report->readCount(), 1u);
}

TEST(TiledTextRecogniserTest, CutsALargePictureIntoOverlappingTilesAndMergesTheirLines) {
  ManualExecutor executor;
  Reading reading;
  PixelImage picture = testing::filledPicture(5120, 2880, 0xFFFFFFFF);
  // A mark in the overlap, which both tiles must show.
  picture.bgra.mutableBytes()[static_cast<std::size_t>(10 * picture.bytesPerRow + 4 * 2500)] = 7;
  const auto report =
      *runUntilIdle(executor, [&] { return reading.recogniser.read(RecognitionImage::pixels(picture)); });
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->tiles, 2);
  ASSERT_EQ(reading.reader->tiles.size(), 2u);
  for (const PixelImage& tile : reading.reader->tiles) {
    EXPECT_EQ(tile.width, 2656);
    EXPECT_EQ(tile.height, 2880);
  }
  EXPECT_EQ(reading.reader->tiles[0].bgra.bytes()[static_cast<std::size_t>(10 * 2656 * 4 + 4 * 2500)], 7);
  EXPECT_EQ(reading.reader->tiles[1].bgra.bytes()[static_cast<std::size_t>(10 * 2656 * 4 + 4 * (2500 - 2464))], 7);

  // Each tile's line lies in the middle of its tile, so both stay; in picture fractions.
  ASSERT_EQ(report->text.lines.size(), 2u);
  EXPECT_EQ(report->text.lines[0].text, "tile 0");
  EXPECT_NEAR(report->text.lines[0].box.x, 0.25 * 2656 / 5120, 1e-9);
  EXPECT_EQ(report->text.lines[1].text, "tile 1");
  EXPECT_NEAR(report->text.lines[1].box.x, (2464 + 0.25 * 2656) / 5120, 1e-9);
}

TEST(TiledTextRecogniserTest, GivesTheErrorOfTheLowestFailedTileOnceAllHaveFinished) {
  using Lines = TileReaderDouble::Lines;
  struct Case {
    Lines first, second;
    UnderstandingError expected;
  };
  const std::vector<Case> cases = {
      {TileReaderDouble::lineOf(0), unexpected(UnderstandingError::failed(7)), UnderstandingError::failed(7)},
      {unexpected(UnderstandingError::failed(3)), unexpected(UnderstandingError::failed(7)),
       UnderstandingError::failed(3)},
      {unexpected(UnderstandingError::cancelled()), TileReaderDouble::lineOf(1), UnderstandingError::cancelled()},
  };
  for (const Case& c : cases) {
    ManualExecutor executor;
    Reading reading;
    reading.reader->waits = true;
    const PixelImage picture = testing::filledPicture(5120, 100, 0xFFFFFFFF);
    auto handle = spawn(executor, [&] { return reading.recogniser.recogniseText(RecognitionImage::pixels(picture)); });
    executor.runUntilIdle();
    ASSERT_EQ(reading.reader->waiting.size(), 2u);
    // The second tile finishes first.
    reading.reader->waiting.at(1).resume(c.second);
    executor.runUntilIdle();
    EXPECT_FALSE(handle.isFinished());
    reading.reader->waiting.at(0).resume(c.first);
    executor.runUntilIdle();
    EXPECT_EQ(*blockingWait(handle, std::chrono::nanoseconds(0)), unexpected(c.expected));
  }
}

TEST(TiledTextRecogniserTest, CancellingTheCallerReachesEveryTile) {
  ManualExecutor executor;
  Reading reading;
  reading.reader->waits = true;
  const PixelImage picture = testing::filledPicture(5120, 100, 0xFFFFFFFF);
  auto handle = spawn(executor, [&] { return reading.recogniser.recogniseText(RecognitionImage::pixels(picture)); });
  executor.runUntilIdle();
  handle.cancel();
  // The double answers as a real reader would: cancelled once its task is.
  for (auto& [index, continuation] : reading.reader->waiting)
    continuation.resume(unexpected(UnderstandingError::cancelled()));
  executor.runUntilIdle();
  EXPECT_EQ(*blockingWait(handle, std::chrono::nanoseconds(0)), unexpected(UnderstandingError::cancelled()));
  EXPECT_EQ(reading.reader->cancelledWhenAnswered, (std::vector<bool>{true, true}));
}

TEST(TiledTextRecogniserTest, ReadsNoTileForACancelledCallerOrAnUnreadablePicture) {
  ManualExecutor executor;
  Reading reading;
  auto handle = spawn(executor, [&] {
    return reading.recogniser.recogniseText(RecognitionImage::pixels(testing::filledPicture(100, 100, 0xFFFFFFFF)));
  });
  handle.cancel();
  executor.runUntilIdle();
  EXPECT_EQ(*blockingWait(handle, std::chrono::nanoseconds(0)), unexpected(UnderstandingError::cancelled()));

  // The picture is loaded before cancellation is looked at.
  handle = spawn(executor, [&] { return reading.recogniser.recogniseText(RecognitionImage::pixels(PixelImage{})); });
  handle.cancel();
  executor.runUntilIdle();
  EXPECT_EQ(*blockingWait(handle, std::chrono::nanoseconds(0)), unexpected(UnderstandingError::unreadable()));

  for (const RecognitionImage& image :
       {RecognitionImage::pixels(PixelImage{}), RecognitionImage::file("/no/such/picture.png")}) {
    EXPECT_EQ(*runUntilIdle(executor, [&] { return reading.recogniser.recogniseText(image); }),
              unexpected(UnderstandingError::unreadable()));
  }
  EXPECT_TRUE(reading.reader->tiles.empty());
}

TEST(LowerLeftBoxTest, TurnsToTheTopLeftInsideTheUnitSquare) {
  struct Case {
    LowerLeftBox box;
    NormalisedRect expected;
  };
  for (const Case& c :
       {Case{{0.1, 0.2, 0.3, 0.4}, {0.1, 0.4, 0.3, 0.4}}, Case{{0.9, -0.1, 0.3, 0.3}, {0.9, 0.8, 0.1, 0.2}},
        Case{{-0.2, 0.5, 0.4, 0.1}, {0, 0.4, 0.2, 0.1}}}) {
    const NormalisedRect actual = c.box.topLeft();
    EXPECT_NEAR(actual.x, c.expected.x, 1e-12);
    EXPECT_NEAR(actual.y, c.expected.y, 1e-12);
    EXPECT_NEAR(actual.width, c.expected.width, 1e-12);
    EXPECT_NEAR(actual.height, c.expected.height, 1e-12);
  }
}

TEST(RawTextLineTest, ClampsTheConfidenceAndTurnsEveryBox) {
  const RawTextLine line{
      "Total 42", 1.5, {0.1, 0.2, 0.3, 0.4}, {{"Total", {0.1, 0.2, 0.1, 0.4}}, {"42", {0.3, 0.2, 0.1, 0.4}}}};
  const RecognisedLine recognised = line.recognisedLine();
  EXPECT_EQ(recognised.confidence, 1);
  EXPECT_EQ(recognised.words.size(), 2u);
  EXPECT_EQ(recognised.words[1].box, (LowerLeftBox{0.3, 0.2, 0.1, 0.4}.topLeft()));
  RawTextLine unsure = line;
  unsure.confidence = -0.5;
  EXPECT_EQ(unsure.recognisedLine().confidence, 0);
}

}  // namespace
}  // namespace quorvel
