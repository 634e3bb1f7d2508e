/*
 * Runs the library window model's commands against in-memory doubles and checks what the model
 * publishes and what the doubles recorded. SetUp loads the six items of mixed(), so most tests
 * only set a selection, call an action and compare. Opening, revealing and exporting take effect
 * within the call, while copying and trashing are coroutines that get their result once
 * main.runUntilIdle() has run. Trashing takes two steps, a request and then a confirmation, and
 * afterwards the model asks the library to look again, so the library double has to know
 * beforehand which files are gone.
 */
#include <gtest/gtest.h>

#include "LibraryWindowFixture.h"

namespace quorvel {
namespace {

using samples::id;
using Notice = LibraryWindowNotice;
using IDs = LibraryWindowModel::ItemIDs;

// Newest first: screenshot 1, recording 2, GIF 3, series 4, screenshots 5 and 6.
std::vector<LibraryItem> mixed(std::int64_t now) {
  // The dates lie a minute apart, so the order is fixed and all()[n] is item n + 1; tests rely on
  // this when they compare with *model->all()[2] for item 3.
  return {samples::item(1, LibraryItemKind::screenshot, now - 60),
          samples::item(2, LibraryItemKind::recording, now - 120),
          samples::item(3, LibraryItemKind::gif, now - 180),
          samples::item(4, LibraryItemKind::series, now - 240),
          samples::item(5, LibraryItemKind::screenshot, now - 300),
          samples::item(6, LibraryItemKind::screenshot, now - 360)};
}

// Moves files through a gate, so that a test can see a trash in flight.
class HeldTrash final : public LibraryTrashing {
 public:
  // The wait comes before the inner call, so inner.trashed() records nothing while the gate is
  // held. The path is taken by value because the coroutine outlives the call that started it.
  Task<Expected<void, LibraryTrashError>> moveToTrash(std::filesystem::path file) override {
    co_await gate.pass();
    Task<Expected<void, LibraryTrashError>> moving = inner.moveToTrash(std::move(file));
    co_return co_await std::move(moving);
  }
  HeldCalls gate;
  FakeLibraryTrash inner;
};

class LibraryWindowCommands : public LibraryWindowFixture {
 protected:
  void SetUp() override {
    make(mixed(now));
    startAndSettle();
  }

  // Confirming acts on what requestTrash put up, so the request has to come first. Running until
  // idle also lets the look at the library that follows finish before the caller checks.
  void trashSelection() {
    model->requestTrash();
    spawn(main, model->confirmTrash());
    main.runUntilIdle();
  }
};

// Each row gives the exact set, so an action that is wrongly enabled fails as well as one that is
// lacking. Opening needs a single item, annotating a single screenshot, exporting a single
// recording, and an empty selection enables nothing.
TEST_F(LibraryWindowCommands, ActionsAreEnabledBySelectionAndKind) {
  using enum LibraryAction;
  struct Case {
    IDs selected;
    std::set<LibraryAction> enabled;
  };
  const std::vector<Case> cases{
      {{id(1)}, {open, quickLook, annotate, copy, showInFinder, moveToTrash}},
      {{id(2)}, {open, quickLook, exportItem, copy, showInFinder, moveToTrash}},
      {{id(3)}, {open, quickLook, copy, showInFinder, moveToTrash}},
      {{id(4)}, {open, quickLook, copy, showInFinder, moveToTrash}},
      {{id(1), id(2)}, {quickLook, copy, showInFinder, moveToTrash}},
      {{}, {}},
  };
  for (const Case& each : cases) {
    model->setSelection(each.selected, std::nullopt, std::nullopt);
    EXPECT_EQ(model->menuActions().enabled, each.enabled) << each.selected.size();
  }
  // make() reads this flag when it builds the services, so it has to change before the model is
  // made again. The last three services are then null, and annotate is absent although a
  // screenshot is selected.
  withOptionalServices = false;
  make(mixed(now));
  startAndSettle();
  model->select(id(1));
  EXPECT_EQ(model->actions(), (std::vector<LibraryAction>{open, quickLook, copy, showInFinder, moveToTrash}));
  EXPECT_FALSE(model->isEnabled(annotate));
}

TEST_F(LibraryWindowCommands, AMenuValueRunsOnlyWhatWasEnabledAndOnlyWhileTheModelLives) {
  model->select(id(1));
  // The value keeps the actions enabled for screenshot 1. Exporting was not among them, so it
  // stays without effect even after recording 2, which can be exported, is selected.
  const LibraryMenuActions made = model->menuActions();
  model->select(id(2));
  made.perform(LibraryAction::exportItem);
  EXPECT_TRUE(files->exported.empty());
  made.perform(LibraryAction::showInFinder);
  EXPECT_EQ(files->revealed.size(), 1u);
  // The fixture gives up its model here, and the call through the menu value then reveals nothing
  // more: the count stays at 1.
  model.reset();
  made.perform(LibraryAction::showInFinder);
  EXPECT_EQ(files->revealed.size(), 1u);
}

TEST_F(LibraryWindowCommands, OpeningAndQuickLookTakeTheFocusedOrNewestItem) {
  model->select(id(5));
  // Extending from 5 to 3 selects items 3, 4 and 5 and puts the focus on 3, which is what opens,
  // not the item selected first.
  model->extendSelection(id(3));
  model->perform(LibraryAction::open);
  EXPECT_EQ(model->opened().get(), *model->all()[2]);
  model->closeDetail();

  // Item 6 lies outside the selected pair, so it cannot be the one to preview, and Quick Look
  // falls back to the newest selected item, 1. Opening has no such fallback with two items
  // selected and does nothing.
  model->setSelection({id(1), id(2)}, id(6), std::nullopt);
  model->openSelection();
  EXPECT_EQ(model->opened().get(), std::nullopt);
  model->toggleQuickLook();
  EXPECT_EQ(model->quickLookURL().get(), samples::item(1).fileURL);
  model->select(id(6));
  // A preview is already showing, so the toggle closes it instead of moving it on to item 6.
  model->toggleQuickLook();
  EXPECT_EQ(model->quickLookURL().get(), std::nullopt);
}

TEST_F(LibraryWindowCommands, AnnotateAndExportTakeOnlyTheirKind) {
  model->select(id(2));
  model->annotate();
  model->select(id(3));
  model->exportItem();
  EXPECT_TRUE(files->annotated.empty());
  EXPECT_TRUE(files->exported.empty());
  model->select(id(2));
  // An old notice is set first to show that an export that goes ahead clears it.
  model->notice().set(Notice::copyFailed());
  model->exportItem();
  EXPECT_EQ(files->exported, std::vector<LibraryItem>{*model->all()[1]});
  EXPECT_EQ(model->notice().get(), std::nullopt);
}

TEST_F(LibraryWindowCommands, CopyReportsItsOutcome) {
  model->setSelection({id(1), id(2)}, std::nullopt, std::nullopt);
  model->perform(LibraryAction::copy);
  main.runUntilIdle();
  EXPECT_EQ(model->notice().get(), Notice::copied(2));
  files->copies = false;
  // The failure replaces the notice of the earlier success, so the two outcomes never stand side
  // by side.
  model->perform(LibraryAction::copy);
  main.runUntilIdle();
  EXPECT_EQ(model->notice().get(), Notice::copyFailed());
}

TEST_F(LibraryWindowCommands, ShowInFilesThatNothingCarriesOutSaysSo) {
  model->setSelection({id(1), id(2)}, std::nullopt, std::nullopt);
  model->perform(LibraryAction::showInFinder);
  EXPECT_EQ(model->notice().get(), std::nullopt);
  // The double still records the paths when it reports failure, so the request can be checked too:
  // one call carries both files, newest first.
  files->reveals = false;
  model->perform(LibraryAction::showInFinder);
  EXPECT_EQ(files->revealed.back(),
            (std::vector<std::filesystem::path>{samples::item(1).fileURL, samples::item(2).fileURL}));
  EXPECT_EQ(model->notice().get(), Notice::revealFailed());
}

TEST_F(LibraryWindowCommands, TrashOfThreeWithDifferentErrors) {
  trash->setError(LibraryTrashError::missing(), "item-2");
  trash->setError(LibraryTrashError::notPermitted(), "item-3");
  // The trash double does not touch the library double, so the test says which files are gone.
  // Item 2 fails as missing but is no longer listed, so it leaves the window like item 1; only
  // item 3 remains selected, and its error is the one reported.
  library->fileGone(id(1));
  library->fileGone(id(2));
  model->setSelection({id(1), id(2), id(3)}, std::nullopt, std::nullopt);
  trashSelection();
  EXPECT_EQ(allIDs(), (std::vector<Uuid>{id(3), id(4), id(5), id(6)}));
  EXPECT_EQ(model->notice().get(), Notice::trashFailed(1, 3, LibraryTrashError::notPermitted()));
  EXPECT_EQ(model->selectedIDs().get(), IDs{id(3)});
  EXPECT_TRUE(model->trashRequest().get().empty());
  EXPECT_FALSE(model->isActing());
}

TEST_F(LibraryWindowCommands, TrashingTheOnlySelectionSelectsTheItemInItsPlace) {
  library->fileGone(id(2));
  model->select(id(2));
  trashSelection();
  // Item 2 stood second, and item 3 moves up into that place. Item 6 is the last and has nothing
  // after it, so below the selection goes back to item 5.
  EXPECT_EQ(model->selectedIDs().get(), IDs{id(3)});
  library->fileGone(id(6));
  model->select(id(6));
  trashSelection();
  EXPECT_EQ(model->selectedIDs().get(), IDs{id(5)});
  EXPECT_EQ(model->notice().get(), std::nullopt);
}

TEST_F(LibraryWindowCommands, AnItemTheLibraryStillListsAfterLookingAgainComesBack) {
  model->select(id(1));
  trashSelection();
  // The in-memory trash moved nothing in the library, which still lists the item.
  EXPECT_EQ(model->totalCount().get(), 6);
  EXPECT_EQ(library->lookCount(), 1);

  library->fileGone(id(2));
  model->select(id(2));
  trashSelection();
  EXPECT_EQ(model->totalCount().get(), 5);
}

TEST_F(LibraryWindowCommands, ACopyOrSecondTrashDuringATrashDoesNothing) {
  auto held = std::make_shared<HeldTrash>();
  // The fixture's make() passes its own trash double, so the model is built by hand here with the
  // held one in that place.
  model = LibraryWindowModel::make(main, {browser, files, files, held, files, files, handOut}, nullptr, nullptr,
                                   Calendar{"UTC"}, [] { return samples::at(now); });
  startAndSettle();
  // The gate is closed before the trash starts, so the move waits in it and isActing() stays true.
  held->gate.hold();
  model->select(id(1));
  model->requestTrash();
  model->trashConfirmed();
  main.runUntilIdle();
  EXPECT_TRUE(model->isActing());

  model->select(id(2));
  model->perform(LibraryAction::copy);
  model->requestTrash();
  EXPECT_TRUE(model->trashRequest().get().empty());
  // Calling trashItems directly goes round requestTrash, which shows that the running trash bars
  // this way in as well.
  spawn(main, model->trashItems({*model->all()[1]}));
  main.runUntilIdle();
  // The results are checked after the release, so that a copy or second trash that had merely been
  // queued would show up here.
  held->gate.releaseAll();
  main.runUntilIdle();
  EXPECT_TRUE(files->copied.empty());
  EXPECT_EQ(model->notice().get(), std::nullopt);
  EXPECT_EQ(held->inner.trashed(), std::vector<std::filesystem::path>{samples::item(1).fileURL});
}

TEST_F(LibraryWindowCommands, DragsCarryTheSelectionOrTheOneItem) {
  model->setSelection({id(1), id(5)}, std::nullopt, std::nullopt);
  // Item 2 is not selected and is dragged alone. Item 5 is, so it brings item 1 along, newest
  // first; an identifier the window does not list gives nothing.
  EXPECT_EQ(model->dragURLs(id(2)), std::vector<std::filesystem::path>{samples::item(2).fileURL});
  EXPECT_EQ(model->dragURLs(id(5)),
            (std::vector<std::filesystem::path>{samples::item(1).fileURL, samples::item(5).fileURL}));
  EXPECT_TRUE(model->dragItems(id(99)).empty());

  // Only item 5 has a copy to hand out, so its path is replaced while item 1 keeps its own file.
  // The order of the selection is kept.
  handOut->copies[id(5)] = "/tmp/flattened.png";
  std::optional<std::vector<std::filesystem::path>> handed;
  spawn(main, [&]() -> Task<void> { handed = co_await model->dragFiles(id(5)); });
  main.runUntilIdle();
  EXPECT_EQ(handed, (std::vector<std::filesystem::path>{samples::item(1).fileURL, "/tmp/flattened.png"}));
  model->discardDragFiles(*handed);
  EXPECT_EQ(handOut->discarded.size(), 1u);
}

}  // namespace
}  // namespace quorvel
