/*
 * Pins down the answers of the in-memory doubles for pictures, storage, item tags, text measuring,
 * the pasteboard, files and save locations, including the failures they can be told to give. The
 * editor fixture builds on the same store and measurer, so a change in their path handling or
 * arithmetic also shifts what the editor tests expect. Work spawned on a ManualExecutor has to be
 * run by hand before its result is read.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "Markup/Doubles/FakeMarkupFiles.h"
#include "Markup/Doubles/FakeMarkupPasteboard.h"
#include "Markup/Doubles/FakeMarkupPictures.h"
#include "Markup/Doubles/FakeMarkupSaveLocation.h"
#include "Markup/Doubles/FixedAdvanceTextMeasurer.h"
#include "Markup/Doubles/InMemoryMarkupStore.h"
#include "Markup/Doubles/InMemoryMarkupTags.h"
#include "Markup/Doubles/MarkupSamplePicture.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

using Pixel = MarkupSamplePicture::Pixel;

TEST(MarkupDoublesTest, SamplePicture) {
  // With a single pixel there is no range to scale a position over, and red and green must still
  // come out as 0.
  EXPECT_EQ(MarkupSamplePicture::pixel(0, 0, 1, 1), (Pixel{0, 0, 208}));
  EXPECT_EQ(MarkupSamplePicture::pixel(255, 15, 256, 16), (Pixel{255, 255, 64}));
  EXPECT_EQ(MarkupSamplePicture::pixel(16, 16, 256, 256).blue, 208);
  EXPECT_EQ(MarkupSamplePicture::image(0, 10), nullptr);
  const auto image = MarkupSamplePicture::image(40, 20);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->pixel(39, 19), qRgb(255, 255, 64));
  EXPECT_EQ(image->colorSpace(), QColorSpace(QColorSpace::SRgb));

  const FakeMarkupPictures pictures({40, 20}, 2);
  const auto original = pictures.picture("/pictures/a.JPG");
  ASSERT_TRUE(original);
  EXPECT_EQ(original->info, (MarkupPictureInfo{"/pictures/a.JPG", {40, 20}, 2}));
  EXPECT_EQ(original->format, MarkupPictureFormat::jpeg);
  EXPECT_EQ(FakeMarkupPictures({40, 20}, 1, MarkupPictureError::missing).picture("/a.png").error(),
            MarkupPictureError::missing);
  // A zero side makes no picture: image() gave null for one above, and here picture() answers
  // unreadable.
  EXPECT_EQ(FakeMarkupPictures({0, 20}, 1).picture("/a.png").error(), MarkupPictureError::unreadable);
}

TEST(MarkupDoublesTest, StoreRecordsSavesByStandardizedPath) {
  ManualExecutor main;
  InMemoryMarkupStore store(main);
  const MarkupDocument marked(MarkupPixelSize{10, 10}, MarkupPixelRect{0, 0, 5, 5});
  // Seeding with a dot in the path and reading without it must meet in one entry. A seed is not a
  // save, so history() is still empty further down.
  store.seed(marked, "/pictures/./a.png");
  EXPECT_EQ(store.document("/pictures/a.png"), marked);
  store.setFailure(MarkupStoreError::diskFull());
  EXPECT_EQ(store.save(marked, "/pictures/a.png", std::nullopt).error(), MarkupStoreError::diskFull());
  EXPECT_TRUE(store.history().empty());
  store.setFailure(std::nullopt);
  const Uuid id = Uuid::random();
  // A document with neither crop nor annotations clears the entry for its path, yet the save still
  // counts in history().
  EXPECT_EQ(store.save(MarkupDocument(MarkupPixelSize{10, 10}), "/pictures/b/../a.png", id), id);
  EXPECT_EQ(store.document("/pictures/a.png"), std::nullopt);
  EXPECT_EQ(store.history().size(), 1u);
}

TEST(MarkupDoublesTest, TagsAreNeverReplaced) {
  InMemoryMarkupTags tags(true);
  const Uuid first = Uuid::random();
  EXPECT_TRUE(tags.setItemID(first, "/pictures/a.png"));
  // The dotted spelling names the same file, so the second id is refused and the first one stays.
  EXPECT_FALSE(tags.setItemID(Uuid::random(), "/pictures/./a.png"));
  EXPECT_EQ(tags.itemID("/pictures/a.png"), first);
  InMemoryMarkupTags refusing(false);
  EXPECT_FALSE(refusing.setItemID(first, "/pictures/a.png"));
  EXPECT_EQ(refusing.itemID("/pictures/a.png"), std::nullopt);
}

TEST(MarkupDoublesTest, MeasurerPasteboardFilesAndSaveLocation) {
  const FixedAdvanceTextMeasurer measurer(0.5, 1.2);
  // The longest line has 2 characters * 0.5 * 10 = 10 of width, and 2 lines * 1.2 * 10 make 24 of
  // height.
  EXPECT_EQ(measurer.size("ab\nc", 10), (MarkupSize{10, 24}));
  EXPECT_EQ(measurer.size("", 10), (MarkupSize{0, 12}));
  // The accented letter and the combining mark after it count as one character, so with the x the
  // width is 2 * 5 = 10. The trailing newline opens a second line.
  EXPECT_EQ(measurer.size("\u00E9\u0301x\n", 10), (MarkupSize{10, 24}));

  FakeMarkupPasteboard pasteboard;
  pasteboard.takes = false;
  EXPECT_FALSE(pasteboard.copyPicture("png", "public.png"));
  EXPECT_TRUE(pasteboard.copies.empty());

  FakeMarkupFiles files;
  const auto drag = files.dragFile("a.png");
  EXPECT_EQ(drag, std::filesystem::path("/nonexistent/markup-drag/1/a.png"));
  ASSERT_TRUE(files.write("bytes", drag));
  ASSERT_TRUE(files.write("kept", "/pictures/a.png"));
  // This path did not come from dragFile(), so the call must leave the file in place.
  files.removeDragFile("/pictures/a.png");
  files.removeDragFile(drag);
  EXPECT_EQ(files.files(), (std::map<std::filesystem::path, std::string>{{"/pictures/a.png", "kept"}}));
  files.setFailure(MarkupStoreError::notPermitted());
  EXPECT_EQ(files.write("x", "/pictures/b.png").error(), MarkupStoreError::notPermitted());

  ManualExecutor main;
  FakeMarkupSaveLocation location(std::filesystem::path("/pictures/copy.png"));
  const auto asking =
      spawn(main, [&location] { return location.chooseSaveLocation("shot.png", MarkupPictureFormat::png); });
  main.runUntilIdle();
  ASSERT_TRUE(asking.isFinished());
  EXPECT_EQ(location.questions.size(), 1u);
  EXPECT_EQ(location.questions[0].first, "shot.png");
}

}  // namespace
}  // namespace quorvel
