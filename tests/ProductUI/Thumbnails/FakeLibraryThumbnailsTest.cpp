// The drawn fake thumbnails: their sizes and shades, the markup of an annotated one, the gate that
// holds loads back, and a cache sample served without loads.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ProductUI/Thumbnails/Doubles/FakeLibraryThumbnails.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

// Every call draws a new random identifier, so two items of the same size are still different
// items. Sizes left empty stand for an item whose pixel size is not known.
LibraryItem sizedItem(std::optional<std::int64_t> width, std::optional<std::int64_t> height) {
  LibraryItem item;
  item.id = Uuid::random();
  item.pixelWidth = width;
  item.pixelHeight = height;
  return item;
}

TEST(FakeLibraryThumbnails, picturesKeepTheItemsProportionsWithinTheAskedSide) {
  struct Case {
    std::optional<std::int64_t> width, height;
    std::int64_t asked;
    int expectedWidth, expectedHeight;
  };
  // An unknown size is drawn as 4:3. 1080 × 1920 within 400 gives 1080 · 400 / 1920 = 225 wide.
  // 1000 × 5 would come out 2 high and is raised to 4. An asked side of 2 gives 8, and one of 9000
  // gives 512, which is more than the item's own 100 pixels.
  const Case cases[] = {
      {std::nullopt, std::nullopt, 400, 400, 300},
      {1000, 5, 400, 400, 4},
      {1080, 1920, 400, 225, 400},
      {100, 100, 2, 8, 8},
      {100, 50, 9000, 512, 256},
  };
  for (const Case& sample : cases) {
    const std::optional<LibraryThumbnail> made =
        FakeLibraryThumbnails::picture(sizedItem(sample.width, sample.height), sample.asked);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->image.width(), sample.expectedWidth);
    EXPECT_EQ(made->image.height(), sample.expectedHeight);
    EXPECT_EQ(made->image.format(), QImage::Format_Grayscale8);
    EXPECT_FALSE(made->markup);
  }
}

// The low three bits n of an identifier byte give the shade 0.35 + 0.07 · n, so 7 gives 0.84. The
// grey value is that share of 255, rounded: 0.35 gives 89 and 0.70 gives 179.
TEST(FakeLibraryThumbnails, bandShadesComeFromTheIdentifierBottomBandFirst) {
  Uuid::Bytes bytes{};
  bytes[0] = 0;      // bottom band: 0.35
  bytes[5] = 7;      // 0.84
  bytes[10] = 2;     // 0.49
  bytes[15] = 0xF5;  // low three bits 5: 0.70, the top band
  LibraryItem item = sizedItem(40, 40);
  item.id = Uuid(bytes);
  const QImage image = FakeLibraryThumbnails::picture(item, 40)->image;
  // The picture is 40 rows high with four bands of ten rows. Row 39 lies in the bottom band, 25
  // and 15 in the two between, and row 0 in the top one.
  EXPECT_EQ(qGray(image.pixel(5, 39)), 89);
  EXPECT_EQ(qGray(image.pixel(5, 25)), 214);
  EXPECT_EQ(qGray(image.pixel(5, 15)), 125);
  EXPECT_EQ(qGray(image.pixel(5, 0)), 179);
  EXPECT_EQ(FakeLibraryThumbnails::picture(item, 40)->image, image) << "the same item draws the same picture";
}

TEST(FakeLibraryThumbnails, anAnnotatedPictureShowsTheVisiblePartWithAFrameAndItsMarkup) {
  const LibraryItem item = sizedItem(800, 600);
  const NormalisedRect visible{0.25, 0.25, 0.5, 0.5};
  const std::optional<LibraryThumbnail> made = FakeLibraryThumbnails::annotatedPicture(item, visible, 400);
  ASSERT_TRUE(made && made->markup);
  // The whole 800 × 600 picture would be 400 wide at the asked side. The visible half of it is
  // therefore 200 × 150, while the markup counts in the item's own pixels, 400 × 300.
  EXPECT_EQ(made->image.size(), QSize(200, 150));
  EXPECT_EQ(made->markup->visible, visible);
  EXPECT_EQ(made->markup->pixelWidth, 400);
  EXPECT_EQ(made->markup->pixelHeight, 300);
  // Column 60 is 30 % of the 200 pixels, and row 75 is half the height, away from the frame's
  // corners.
  EXPECT_EQ(qGray(made->image.pixel(60, 75)), 20) << "the frame's left edge at 30 % of the width";
  EXPECT_FALSE(FakeLibraryThumbnails::annotatedPicture(item, {2, 2, 0.5, 0.5}, 400)) << "a crop outside the picture";
}

TEST(FakeLibraryThumbnails, heldLoadsWaitAtTheGateAndAreCounted) {
  ManualExecutor main;
  const Uuid unreadableID = Uuid::random();
  // Loads of the identifiers given here are answered without a picture.
  FakeLibraryThumbnails fake({unreadableID});
  fake.hold();
  LibraryItem unreadable = sizedItem(4, 3);
  unreadable.id = unreadableID;
  int answered = 0;
  int pictures = 0;
  for (const LibraryItem& item : {sizedItem(4, 3), sizedItem(4, 3), unreadable}) {
    // The item is captured by value, because the load is answered only after the loop and its list
    // are gone.
    spawn(main, [&fake, &answered, &pictures, item]() -> Task<void> {
      const std::optional<LibraryThumbnail> made = co_await fake.thumbnail(item, 100);
      ++answered;
      pictures += made ? 1 : 0;
    });
  }
  main.runUntilIdle();
  EXPECT_EQ(answered, 0);
  // A held load counts as active, and its request is recorded before the gate opens.
  EXPECT_EQ(fake.active(), 3);
  EXPECT_EQ(fake.requests().size(), 3u);
  fake.release();
  main.runUntilIdle();
  EXPECT_EQ(answered, 3);
  // All three loads are answered, but the unreadable item brings no picture.
  EXPECT_EQ(pictures, 2);
  EXPECT_EQ(fake.active(), 0);
  // The peak stays at 3 after the active count has gone back to 0.
  EXPECT_EQ(fake.mostAtOnce(), 3);
}

TEST(FakeLibraryThumbnails, theSampleCacheServesItsItemsAt400Pixels) {
  const LibraryItem plain = sizedItem(800, 600);
  const LibraryItem marked = sizedItem(800, 600);
  // Only items listed in the second argument get an annotated picture, here the top left quarter
  // of the marked one.
  const auto cache = libraryThumbnailCacheSample({plain, marked}, {{marked.id, {0, 0, 0.5, 0.5}}});
  EXPECT_EQ(cache->count(), 2);
  EXPECT_FALSE(cache->cached(plain, 400)->markup);
  EXPECT_TRUE(cache->cached(marked, 400)->markup);
  // The sample holds entries for 400 pixels alone, so the same item misses at any other side
  // tested.
  EXPECT_FALSE(cache->cached(plain, 200));
}

}  // namespace
}  // namespace quorvel
