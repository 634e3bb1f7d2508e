// The library grid over a window model and a thumbnail cache: cells and badges, the context menu,
// commands, presses and drags, the least scroll after a move, loads only near the view (also at the end
// of 100,000 items), and a picture for a person to look at (library/grid.png under the build tree).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include "LibraryWindowSamples.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Thumbnails/Doubles/FakeLibraryThumbnails.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibraryGridView.h"
#include "ProductUI/Widgets/Library/LibraryItemCellView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

using Press = LibraryPointerTracker::Press;

// Drives a real grid widget with synthetic keys and mouse events and reads the outcome from the
// window model, the scroll bar, the recorded drags and the fake picture source. Queued work goes
// through a manual executor and runs when a test calls runUntilIdle, so a test can stop between an
// event and its result. Most tests start with the fixture's make(), which builds model, cache and
// grid in that order. The helpers here reduce menus to comparable strings, with "-" for an entry
// that carries no action.
std::vector<std::string> titles(const std::vector<LibraryMenuEntry>& entries) {
  std::vector<std::string> result;
  for (const LibraryMenuEntry& entry : entries) result.push_back(entry.action ? entry.title : "-");
  return result;
}

std::string actionName(LibraryAction action) { return L10n::Library::action(action).resolved(); }

TEST(LibraryItemCellView, badgesByKind) {
  // The checks rely on the order of the samples: item 1 has a duration, item 3 is a GIF and item 4
  // is a series of 12.
  auto items = samples::sampleItems(5);
  EXPECT_EQ(LibraryItemCellView::badge(items[0]), std::nullopt);
  EXPECT_EQ(LibraryItemCellView::badge(items[1]), QStringLiteral("1:02:05"));
  // Seconds are cut off, not rounded: 59.9 gives 0:59 and not 1:00.
  items[1].durationSeconds = 59.9;
  EXPECT_EQ(LibraryItemCellView::badge(items[1]), QStringLiteral("0:59"));
  items[1].durationSeconds.reset();
  EXPECT_EQ(LibraryItemCellView::badge(items[1]), std::nullopt);
  EXPECT_EQ(LibraryItemCellView::badge(items[3]),
            QString::fromStdString(L10n::Library::kind(LibraryItemKind::gif).resolved()));
  EXPECT_EQ(LibraryItemCellView::badge(items[4]), QString::fromStdString(L10n::Library::seriesCount(12).resolved()));
  items[4].series.reset();
  EXPECT_EQ(LibraryItemCellView::badge(items[4]), std::nullopt);
  EXPECT_EQ(LibraryItemCellView::symbol(LibraryItemKind::series), QStringLiteral("square.stack.3d.down.right"));
}

// Holds the grid and everything it works on. Tests call make() themselves because the item count
// and the detail setting differ between them.
class LibraryGridFixture : public ::testing::Test {
 protected:
  // May be called again within a test: the new model and grid replace the old ones, while source
  // keeps its recorded requests. The final runUntilIdle lets the first loads finish, so tests
  // start from a settled grid.
  void make(std::uint32_t count, bool opensDetail = true, std::shared_ptr<LibraryThumbnailCache> cache = nullptr) {
    model = samples::sampleWindowModel(main, samples::sampleItems(count));
    thumbnails = cache ? cache : LibraryThumbnailCache::make(source, 0x6000000, 512, 4);
    grid = std::make_unique<LibraryGridView>(main, model, thumbnails, opensDetail);
    grid->resize(1000, 700);
    grid->show();
    // Stands in for a desktop drag: it records the files and reports a finished copy at once, so
    // no test waits for a drop.
    grid->setDragStarter(
        [this](QWidget&, const std::vector<std::filesystem::path>& files, const QImage&, const QRectF&) {
          dragged.push_back(files);
          return Qt::CopyAction;
        });
    main.runUntilIdle();
  }

  // Cell frames are in content coordinates, while mouse events need viewport coordinates, so the
  // scroll offset is subtracted. A frame at y 900 with height 200 and the bar at 850 gives 1000 -
  // 850 = 150. The position must exist, since the frame is used unchecked.
  QPoint centreOf(std::size_t position) const {
    const auto frame = grid->layout().cellFrame(position);
    return QPoint(static_cast<int>(frame->x + frame->width / 2),
                  static_cast<int>(frame->y + frame->height / 2) - grid->verticalScrollBar()->value());
  }

  // Declared first and so destroyed last: the model and the grid are both handed this executor and
  // are gone before it.
  ManualExecutor main;
  std::shared_ptr<FakeLibraryThumbnails> source = std::make_shared<FakeLibraryThumbnails>();
  std::shared_ptr<LibraryWindowModel> model;
  std::shared_ptr<LibraryThumbnailCache> thumbnails;
  std::unique_ptr<LibraryGridView> grid;
  std::vector<std::vector<std::filesystem::path>> dragged;
};

TEST_F(LibraryGridFixture, theMenuGroupsTheOfferedActions) {
  make(3);
  EXPECT_EQ(titles(grid->selectionMenu()),
            (std::vector<std::string>{actionName(LibraryAction::open), actionName(LibraryAction::quickLook), "-",
                                      actionName(LibraryAction::copy), actionName(LibraryAction::showInFinder), "-",
                                      actionName(LibraryAction::moveToTrash)}));
  // The same items without a detail view: the open entry disappears and Quick Look moves to the
  // front.
  make(3, false);
  EXPECT_EQ(titles(grid->selectionMenu()).front(), actionName(LibraryAction::quickLook));
}

TEST_F(LibraryGridFixture, keysMoveTheSelectionAndEscapeKeepsTheFocusItem) {
  make(20);
  QTest::keyClick(grid.get(), Qt::Key_Right);
  EXPECT_EQ(model->selectedIDs().get(), LibraryWindowModel::ItemIDs{samples::numberedID(0)});
  // This moves the selection to item 1, and Shift then extends it to item 2, which makes two. Item
  // 2 keeps the focus through Escape, so the later Down starts there and not at the first item.
  QTest::keyClick(grid.get(), Qt::Key_Right);
  QTest::keyClick(grid.get(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(model->selectedIDs().get().size(), 2u);
  QTest::keyClick(grid.get(), Qt::Key_Escape);
  EXPECT_TRUE(model->selectedIDs().get().empty());
  QTest::keyClick(grid.get(), Qt::Key_Down);
  // 5 columns: from position 2 down to 7, the next day's... day 0 holds 7 items, so 2 + 5 = 7 is day 1.
  EXPECT_EQ(model->selectedIDs().get(), LibraryWindowModel::ItemIDs{samples::numberedID(6)})
      << "down from a row that is not its day's last lands on the day's last item";
}

TEST_F(LibraryGridFixture, returnOpensAndWithoutADetailViewShowsQuickLook) {
  make(5, false);
  model->select(samples::numberedID(0));
  QTest::keyClick(grid.get(), Qt::Key_Return);
  // Both sides matter: Return has to show Quick Look and must also leave the model's opened item
  // unset.
  EXPECT_TRUE(model->quickLookURL().get());
  EXPECT_FALSE(model->opened().get());
}

TEST_F(LibraryGridFixture, aMovedToItemBelowTheViewScrollsTheLeastToShowItsRow) {
  make(200);
  model->select(samples::numberedID(0));
  // Eight rows are more than the 700-pixel-high grid shows, so the selection has to leave the view
  // and force a scroll.
  for (int step = 0; step < 8; ++step) QTest::keyClick(grid.get(), Qt::Key_Down);
  const auto selected = model->focusID();
  ASSERT_TRUE(selected);
  const auto frame = grid->layout().cellFrame(*model->visibleIndex(*selected));
  const int offset = grid->verticalScrollBar()->value();
  EXPECT_GT(offset, 0);
  // The least scroll puts the row's lower edge exactly on the viewport's lower edge; any further
  // scrolling would make the offset larger. The frame is fractional and the scroll bar whole,
  // hence the rounding.
  EXPECT_EQ(std::lround(frame->y + frame->height), offset + grid->viewport()->height())
      << "the row ends at the bottom edge";
}

TEST_F(LibraryGridFixture, clicksSelectAndARightClickInsideTheSelectionKeepsIt) {
  make(10);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centreOf(1));
  EXPECT_EQ(model->selectedIDs().get(), LibraryWindowModel::ItemIDs{samples::numberedID(1)});
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(3));
  EXPECT_EQ(model->selectedIDs().get().size(), 2u);
  // Item 3 belongs to the selection of 1 and 3, so a context press leaves both for the menu to act
  // on. Item 4 lies outside it and replaces the selection. A context press on the background
  // changes nothing, unlike the plain click that follows.
  grid->pressCell(Press::context, samples::numberedID(3));
  EXPECT_EQ(model->selectedIDs().get().size(), 2u);
  grid->pressCell(Press::context, samples::numberedID(4));
  EXPECT_EQ(model->selectedIDs().get(), LibraryWindowModel::ItemIDs{samples::numberedID(4)});
  grid->pressBackground(Press::context);
  EXPECT_EQ(model->selectedIDs().get().size(), 1u);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(model->selectedIDs().get().empty()) << "a click on empty space";
}

TEST_F(LibraryGridFixture, aDragCarriesTheSelectionOnlyWhileTheButtonIsDown) {
  make(10);
  model->select(samples::numberedID(1));
  model->toggle(samples::numberedID(2));
  // Item 1 is already selected, so the press is held back and both selected items are still there
  // when the drag begins.
  const QPoint start = centreOf(1);
  QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, start);
  // Six pixels are past the tracker's four-point threshold.
  QTest::mouseMove(grid->viewport(), start + QPoint(6, 0));
  // The drag starts from queued work, not from the move itself, so the executor has to run while
  // the button is still down.
  main.runUntilIdle();
  ASSERT_EQ(dragged.size(), 1u);
  EXPECT_EQ(dragged[0].size(), 2u);
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(6, 0));
  EXPECT_EQ(model->selectedIDs().get().size(), 2u) << "the held-back select was dropped by the drag";

  // The same gesture, but the executor runs only after the release. The queued work then finds the
  // button up and must not start a drag, so the count stays at 1.
  QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, start);
  QTest::mouseMove(grid->viewport(), start + QPoint(6, 0));
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(6, 0));
  main.runUntilIdle();
  EXPECT_EQ(dragged.size(), 1u) << "released before the files were ready: no drag";
}

TEST_F(LibraryGridFixture, onlyCellsNearTheViewLoadTheirPictures) {
  make(100'000);
  // The bound is tiny beside 100,000 items, so a grid that loaded everything up front would fail
  // here.
  EXPECT_LT(source->requests().size(), 200u);
  EXPECT_EQ(source->requests().front(), samples::numberedID(0));
  grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
  main.runUntilIdle();
  // The list covers both ends of the grid. Staying below 400 shows that the jump to the end did
  // not load the cells it passed over.
  const std::vector<Uuid> asked = source->requests();
  EXPECT_LT(asked.size(), 400u);
  EXPECT_EQ(asked.back(), samples::numberedID(99'999)) << "the last item is near the end of the view";
  EXPECT_LT(grid->pictures().cellCount(), 200u) << "cells far from the view keep no state";
  // The cache counts as many pictures as were requested, so it still has those from the start
  // although their cells' state is gone.
  EXPECT_EQ(thumbnails->count(), static_cast<std::int64_t>(asked.size()));
}

TEST_F(LibraryGridFixture, aChangedPictureKeepsTheOldOneUntilTheNewArrives) {
  make(3);
  const LibraryItem item = *model->visible()[0];
  ASSERT_TRUE(grid->pictures().cache()->cached(item, 400));
  // While the source holds its answers, the reload caused by pictureChanged cannot finish. That
  // keeps the moment between the old and the new picture open long enough to check it.
  source->hold();
  thumbnails->pictureChanged(item.id);
  main.runUntilIdle();
  // The grid hands out its pictures as const, but asking for one needs a mutable object. The grid
  // itself is not const, so the cast is valid.
  LibraryCellPictures& pictures = const_cast<LibraryCellPictures&>(grid->pictures());
  EXPECT_TRUE(pictures.picture(item)) << "the picture delivered last stays";
  source->release();
  main.runUntilIdle();
  EXPECT_TRUE(thumbnails->cached(item, 400));
}

TEST_F(LibraryGridFixture, assistiveTechnologiesReadTheDaysAndCellsInViewAndRunTheirActions) {
  make(200);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(grid.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  // Children are the day headings and cells in view, in reading order: child 0 is the first day's
  // heading and child 1 its first cell. The 200 items would give far more than 40 entries if those
  // out of view were included.
  const int entries = list->childCount();
  EXPECT_GT(entries, 1);
  EXPECT_LT(entries, 40) << "only the entries in view";
  QAccessibleInterface* day = list->child(0);
  ASSERT_NE(day, nullptr);
  const LibrarySection& section = model->sections().get().front();
  EXPECT_EQ(day->role(), QAccessible::Heading);
  EXPECT_EQ(day->text(QAccessible::Name).toStdString(),
            L10n::Library::dayTitle(section.title, model->calendar(), TextLocale::current()));
  EXPECT_TRUE(day->actionInterface()->actionNames().isEmpty());
  EXPECT_LT(day->rect().bottom(), list->child(1)->rect().top()) << "the header stands above its cells";

  QAccessibleInterface* first = list->child(1);
  ASSERT_NE(first, nullptr);
  const LibraryItem& item = *model->visible()[0];
  EXPECT_EQ(first->role(), QAccessible::ListItem);
  EXPECT_EQ(first->text(QAccessible::Name).toStdString(),
            L10n::Library::itemLabel(item, model->calendar(), TextLocale::current()));
  EXPECT_FALSE(first->state().selected);
  EXPECT_EQ(list->indexOfChild(first), 1);
  QAccessibleActionInterface* actions = first->actionInterface();
  ASSERT_NE(actions, nullptr);
  EXPECT_TRUE(actions->actionNames().contains(QString::fromStdString(actionName(LibraryAction::quickLook))));
  // The cell is not selected yet. Running its action must select it first, as the Quick Look URL
  // then has to be this item's.
  actions->doAction(QString::fromStdString(actionName(LibraryAction::quickLook)));
  EXPECT_TRUE(first->state().selected);
  EXPECT_EQ(model->quickLookURL().get(), item.fileURL);
}

// Skips make() because it needs its own items and a prepared cache. The grid is never shown;
// grab() renders it directly.
TEST_F(LibraryGridFixture, aPictureForAPersonToLookAt) {
  std::vector<LibraryItem> items = samples::sampleItems(24);
  // One failed and one pending text index put both states among the drawn cells.
  items[2].indexing.shotText = IndexingState::failed;
  items[5].indexing.shotText = IndexingState::pending;
  // The cache is given only the first 20 of the 24 items, so the last four are drawn without a
  // prepared picture.
  auto cache = libraryThumbnailCacheSample(std::vector<LibraryItem>(items.begin(), items.begin() + 20),
                                           {{items[0].id, {0.25, 0.25, 0.5, 0.5}}});
  model = samples::sampleWindowModel(main, items);
  grid = std::make_unique<LibraryGridView>(main, model, cache, true);
  grid->resize(1000, 760);
  model->select(items[1].id);
  model->toggle(items[8].id);
  source->hold();
  const QImage picture = grid->grab().toImage();
  QDir folder(QDir::current().filePath("library"));
  // Saving does not create missing folders, so the folder has to exist first.
  folder.mkpath(".");
  ASSERT_TRUE(picture.save(folder.filePath("grid.png")));
  // The image size counts device pixels, so it equals the widget's size at a device pixel ratio of
  // 1.
  EXPECT_EQ(picture.size(), QSize(1000, 760));
}

}  // namespace
}  // namespace quorvel
