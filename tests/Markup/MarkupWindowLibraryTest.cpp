/*
 * Runs a window model over a real file store, flattener and export folder inside a temporary
 * folder, with doubles for the pasteboard, the sharer and the save location. Tasks come back to a
 * ManualExecutor, so the fixture's helpers pump it on the test thread until the task they started
 * has finished. The order of the test matters: the picture is hashed before it is first opened,
 * done() stores the markup before the second opening reads it back, and the hash is compared last.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "Markup/Doubles/FakeMarkupPasteboard.h"
#include "Markup/Doubles/FakeMarkupSharer.h"
#include "Markup/Doubles/MarkupSamplePicture.h"
#include "Markup/HandOut/MarkupExportFiles.h"
#include "Markup/Pictures/MarkupImageFileReader.h"
#include "Markup/Store/ExtendedAttributeMarkupTags.h"
#include "Markup/Store/MarkupFileStore.h"
#include "Markup/Window/MarkupWindowModel.h"
#include "MarkupGuiApplication.h"
#include "MarkupWindowFixture.h"
#include "QuorvelCore/Files/ContentHash.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

// The whole road on real files: a screenshot in a temporary library is marked up through the window,
// stored beside it under its item tag, opened again and dragged out, and the picture never changes.
class MarkupWindowLibraryTest : public ::testing::Test {
 protected:
  MarkupWindowLibraryTest() { ensureMarkupGuiApplication(); }

  void TearDown() override {
    // The model goes first because it shares the flattener and the files. After that the fixture
    // is the one lasting holder of each, while the store has two, the fixture and the flattener; a
    // higher count means that a task still holds on.
    model.reset();
    // The main executor goes with the fixture, so every task must have come back to it first.
    while (store.use_count() > 2 || flattener.use_count() > 1 || files.use_count() > 1) {
      main.runUntilIdle();
      std::this_thread::yield();
    }
  }

  // Wraps the task in a coroutine that puts its value into result, then pumps main until that
  // coroutine ends. The coroutine writes to a local by reference, which holds because the loop
  // does not leave before the handle is finished.
  template <class T>
  T finished(Task<T> task) {
    std::optional<T> result;
    const auto handle = spawn(main, [&result, task = std::move(task)]() mutable -> Task<void> {
      auto running = std::move(task);
      result.emplace(co_await std::move(running));
    });
    while (!handle.isFinished()) {
      main.runUntilIdle();
      std::this_thread::yield();
    }
    return std::move(*result);
  }
  void open(const std::filesystem::path& file) {
    const auto opening = spawn(main, model->open(file));
    while (!opening.isFinished()) {
      main.runUntilIdle();
      std::this_thread::yield();
    }
  }
  void drag(MarkupPoint from, MarkupPoint to) {
    model->pointerDown(from, 1);
    model->pointerDragged({(from.x + to.x) / 2, (from.y + to.y) / 2});
    model->pointerDragged(to);
    model->pointerUp(to);
  }

  const ProductIdentity identity = ProductIdentity::placeholder();
  // Fields are built in the order they stand, and later ones take earlier ones: the path needs the
  // folder, the store the tags, the flattener the store, and the model needs the flattener and the
  // files.
  testing::TemporaryFolder folder;
  const std::filesystem::path library = folder / "Pictures";
  ManualExecutor main;
  std::shared_ptr<ExtendedAttributeMarkupTags> tags = std::make_shared<ExtendedAttributeMarkupTags>(identity.bundleID);
  // The lambda keeps its own copies of the path and the identity, so it does not reach back into
  // the fixture.
  std::shared_ptr<MarkupFileStore> store = std::make_shared<MarkupFileStore>(
      [library = library, identity = identity] { return MarkupFileStore::folder(library, identity); }, tags);
  std::shared_ptr<MarkupFlattener> flattener = std::make_shared<MarkupFlattener>(
      MarkupRenderer(MarkupInks([](MarkupColor) { return MarkupInk::fromHex(0xE02020); })), store,
      std::make_shared<MarkupImageFileReader>(), identity);
  std::shared_ptr<MarkupExportFiles> files = std::make_shared<MarkupExportFiles>(folder / "drag");
  std::shared_ptr<MarkupWindowModel> model = MarkupWindowModel::make(
      main, flattener, MarkupExporter(flattener, files), std::make_shared<FakeMarkupPasteboard>(),
      std::make_shared<ManualMarkupSaveLocation>(), std::make_shared<FakeMarkupSharer>(), identity);
};

TEST_F(MarkupWindowLibraryTest, MarksUpAScreenshotWithoutTouchingIt) {
  std::filesystem::create_directories(library);
  const std::filesystem::path picture = library / "Screenshot.png";
  // 72 dots per inch: one pixel a point.
  QImage sample = *MarkupSamplePicture::image(400, 300);
  // 72 / 0.0254 is 2834.6 dots a metre, rounded to 2835.
  sample.setDotsPerMeterX(2835);
  sample.setDotsPerMeterY(2835);
  ASSERT_TRUE(sample.save(QString::fromStdString(picture.string()), "PNG"));
  const std::string pictureHash = ContentHash::sha256Hex(testing::readFile(picture));

  // At its own size the picture lies 24 points inside the canvas: canvas (24 + x, 24 + y) is pixel (x, y).
  model->setViewport({848, 648});
  open(picture);
  ASSERT_EQ(model->phase(), MarkupWindowPhase::editing());
  // No tool key comes before this drag, which draws the arrow, from pixel (20, 20) to pixel (150,
  // 80).
  drag({44, 44}, {174, 104});
  ASSERT_TRUE(model->handle(MarkupKey::ofCharacter("t")));
  model->pointerDown({224, 54}, 1);
  model->pointerUp({224, 54});
  ASSERT_TRUE(model->editor()->textEdit());
  model->editor()->typeText("Look here");
  model->editor()->commitText();
  ASSERT_TRUE(model->handle(MarkupKey::ofCharacter("p")));
  drag({274, 174}, {414, 314});
  const MarkupDocument drawn = model->editor()->document();
  ASSERT_EQ(drawn.annotations.size(), 3u);

  model->done();
  ASSERT_EQ(model->phase(), MarkupWindowPhase::empty());
  // The tag on the picture leads to its markup: the store finds the document by this item ID.
  const std::optional<Uuid> item = tags->itemID(picture);
  ASSERT_TRUE(item);
  EXPECT_TRUE(std::filesystem::is_regular_file(store->documentURL(*item)));

  open(picture);
  ASSERT_EQ(model->phase(), MarkupWindowPhase::editing());
  EXPECT_EQ(model->editor()->document(), drawn);
  EXPECT_EQ(model->session()->model->document().annotations[0].shape.kind(), MarkupShapeKind::arrow);
  EXPECT_EQ(model->session()->model->document().annotations[1].shape.kind(), MarkupShapeKind::text);

  const std::optional<std::filesystem::path> dragged = finished(model->flattenedFile());
  ASSERT_TRUE(dragged);
  EXPECT_EQ(dragged->filename(), "Screenshot.png");
  // The file lies in a folder of its own level below the drag folder, so it can keep the picture's
  // name.
  EXPECT_EQ(dragged->parent_path().parent_path(), files->dragFolder());
  EXPECT_TRUE(model->handsOut(*dragged));
  const auto original = MarkupImageFileReader().picture(picture);
  const auto handedOut = MarkupImageFileReader().picture(*dragged);
  ASSERT_TRUE(original && handedOut);
  EXPECT_EQ(handedOut->format, MarkupPictureFormat::png);
  ASSERT_EQ(handedOut->info.pixelSize, (MarkupPixelSize{400, 300}));

  // Every block of the pixelated area is one colour, where the original showed detail in each.
  const auto& mosaic = std::get<MarkupPixelate>(drawn.annotations[2].shape.value);
  const std::optional<MarkupPixelRect> area = MarkupPixelRect::covering(mosaic.rect, {400, 300});
  ASSERT_TRUE(area);
  EXPECT_EQ(*area, (MarkupPixelRect{250, 150, 140, 140}));
  const QImage& before = *original->image;
  const QImage& after = *handedOut->image;
  int detailedBlocks = 0;
  // Steps from block to block, starting at the area's corner; std::min cuts the last block of a
  // row or column at the area's edge. Each pixel is compared with the top left one of its block.
  for (std::int64_t top = area->y; top < area->y + area->height; top += mosaic.block) {
    for (std::int64_t left = area->x; left < area->x + area->width; left += mosaic.block) {
      bool detailed = false;
      for (std::int64_t y = top; y < std::min(top + mosaic.block, area->y + area->height); ++y) {
        for (std::int64_t x = left; x < std::min(left + mosaic.block, area->x + area->width); ++x) {
          ASSERT_EQ(after.pixel(int(x), int(y)), after.pixel(int(left), int(top))) << x << ", " << y;
          detailed = detailed || before.pixel(int(x), int(y)) != before.pixel(int(left), int(top));
        }
      }
      // A plain picture would pass the one-colour check without being pixelated, so blocks that
      // had detail before are counted as well.
      detailedBlocks += detailed ? 1 : 0;
    }
  }
  EXPECT_GT(detailedBlocks, 100);
  EXPECT_EQ(after.pixel(10, 200), before.pixel(10, 200));  // untouched outside the annotations

  model->done();
  EXPECT_EQ(ContentHash::sha256Hex(testing::readFile(picture)), pictureHash);
}

}  // namespace
}  // namespace quorvel
