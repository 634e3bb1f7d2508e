// The shot hand-off and copier over a real exporter: in-memory markup, sample pictures, drag-out files
// in a folder of the test's own.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "Markup/Doubles/FakeMarkupPasteboard.h"
#include "Markup/HandOut/MarkupExportFiles.h"
#include "Markup/HandOut/MarkupShotCopier.h"
#include "Markup/HandOut/MarkupShotHandOff.h"
#include "MarkupFlatteningFixture.h"

namespace quorvel {
namespace {

// Records the files it copies, answering as told.
class RecordingShotCopier final : public ShotFileCopying {
 public:
  Task<bool> copyShotFile(std::filesystem::path file) override {
    // The file is noted before the answer is given, so a refused copy still counts as an attempt.
    copied.push_back(std::move(file));
    co_return answer;
  }
  std::vector<std::filesystem::path> copied;
  bool answer = true;
};

class MarkupShotHandOffTest : public MarkupFlatteningFixture {
 protected:
  // The order of these members matters: files is built from drag, and handOff from files.
  std::filesystem::path drag = folder / "markup-drag";
  std::shared_ptr<MarkupExportFiles> files = std::make_shared<MarkupExportFiles>(drag);
  MarkupShotHandOff handOff{MarkupExporter(flattener, files)};
  std::filesystem::path plainShot = folder / "Plain.png";
  std::filesystem::path markedShot = folder / "Marked.png";

  // Only markedShot gets markup in the store. plainShot has none, and that difference is what the
  // tests turn on.
  void SetUp() override { store->seed(marked(), markedShot); }
};

TEST_F(MarkupShotHandOffTest, OnlyAMarkedShotThatDrawsGivesAnAnnotatedPicture) {
  EXPECT_FALSE(finished(handOff.annotatedPicture(plainShot)));

  const std::optional<MarkupFlattened> annotated = finished(handOff.annotatedPicture(markedShot));
  ASSERT_TRUE(annotated);
  EXPECT_TRUE(annotated->isChanged);
  EXPECT_EQ(annotated->image->size(), QSize(40, 20));
  EXPECT_EQ(annotated->original.info.pixelSize, pictureSize);

  const auto cropped = folder / "Cropped.png";
  // This document has a crop but no annotations. The crop starts at x 10 and is 20 by 20, so the
  // image shrinks to that size and shown reports the same offset.
  store->seed(MarkupDocument(pictureSize, MarkupPixelRect{10, 0, 20, 20}), cropped);
  const std::optional<MarkupFlattened> crop = finished(handOff.annotatedPicture(cropped));
  ASSERT_TRUE(crop) << "a crop alone changes the picture";
  EXPECT_EQ(crop->image->size(), QSize(20, 20));
  EXPECT_EQ(crop->shown.x, 10);
  EXPECT_EQ(crop->shown.width, 20);

  // From here on reading the picture fails, so even a shot with markup gives no annotated picture.
  pictures->failure = MarkupPictureError::missing;
  EXPECT_FALSE(finished(handOff.annotatedPicture(markedShot))) << "a picture that cannot be drawn";
}

TEST_F(MarkupShotHandOffTest, DragFilesAreTheShotItselfOrAFlattenedCopyThatDiscardAloneRemoves) {
  // Without markup the shot's own path comes back and no copy is made.
  EXPECT_EQ(finished(handOff.dragFile(plainShot)), plainShot);

  const std::optional<std::filesystem::path> copy = finished(handOff.dragFile(markedShot));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->filename(), "Marked.png");
  // The copy lies in a subfolder of the drag folder, which lets it keep the shot's own file name.
  EXPECT_EQ(copy->parent_path().parent_path(), drag);
  EXPECT_TRUE(std::filesystem::exists(*copy));

  // This file lies beside the drag folder, not in it, so discard must leave it alone. Callers can
  // therefore pass whatever dragFile returned, even the shot itself.
  const auto kept = pictureFile("Kept.png", encodedSample("PNG"));
  handOff.discard(kept);
  EXPECT_TRUE(std::filesystem::exists(kept)) << "outside the drag folder nothing is removed";
  handOff.discard(*copy);
  // The copy's subfolder goes along with the copy.
  EXPECT_FALSE(std::filesystem::exists(copy->parent_path()));

  pictures->failure = MarkupPictureError::missing;
  EXPECT_EQ(finished(handOff.dragFile(markedShot)), std::nullopt) << "no copy, nothing to drag";
  // The picture failure is still set. The plain shot succeeds because its path is returned without
  // reading the picture.
  EXPECT_EQ(finished(handOff.dragFile(plainShot)), plainShot) << "a shot without markup is not drawn";
}

TEST_F(MarkupShotHandOffTest, TheCopierCopiesAMarkedShotFlattenedAndAnyOtherThroughThePlainCopier) {
  const auto pasteboard = std::make_shared<FakeMarkupPasteboard>();
  const auto plain = std::make_shared<RecordingShotCopier>();
  MarkupShotCopier copier(MarkupExporter(flattener, files), pasteboard, plain);

  EXPECT_TRUE(finished(copier.copyShotFile(plainShot)));
  EXPECT_EQ(plain->copied, std::vector<std::filesystem::path>{plainShot});
  EXPECT_TRUE(pasteboard->copies.empty());

  EXPECT_TRUE(finished(copier.copyShotFile(markedShot)));
  ASSERT_EQ(pasteboard->copies.size(), 1u);
  EXPECT_EQ(pasteboard->copies[0].second, "public.png");
  // The count stays at 1 from the plain shot, so the marked one did not also go through the plain
  // copier.
  EXPECT_EQ(plain->copied.size(), 1u);

  // Both targets now refuse, and the copier must pass on each refusal as false.
  pasteboard->takes = false;
  plain->answer = false;
  EXPECT_FALSE(finished(copier.copyShotFile(markedShot))) << "a refused picture is a failed copy";
  EXPECT_FALSE(finished(copier.copyShotFile(plainShot)));
}

}  // namespace
}  // namespace quorvel
