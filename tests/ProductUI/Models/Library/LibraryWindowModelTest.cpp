/*
 * Checks how the library window model loads, merges changes, groups items into days and keeps
 * filter, selection, focus and keyboard owner in step with the list. Loading goes through a gate
 * in front of the in-memory browser, so a test can stop between the first request and the one for
 * the rest and look at the state there. Changes come in through the browser's stream, or straight
 * through apply() and merge() when a test needs exact input. Tasks advance when
 * main.runUntilIdle() is called, so the order of holding, releasing and running decides what each
 * test sees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "LibraryWindowFixture.h"
#include "ProductUI/Models/Library/LibraryListOrder.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"

namespace quorvel {
namespace {

using samples::id;
using Phase = LibraryWindowModel::Phase;
using EmptyState = LibraryWindowModel::EmptyState;
using Count = LibraryWindowCount;

// The first request asks for the newest 300. An answer of 299 shows that nothing is left to fetch,
// so no second request follows; a full answer of 300 would need one.
TEST_F(LibraryWindowFixture, ALibraryOfFewerThan300ItemsLoadsWithOneRequest) {
  make(minutes(299));
  startAndSettle();
  EXPECT_EQ(library->listRequestCount(), 1);
  EXPECT_EQ(model->itemCount().get(), 299);
  EXPECT_EQ(model->phase().get(), Phase::ready);
}

TEST_F(LibraryWindowFixture, ALargeLibraryShowsItsNewest300BeforeTheRest) {
  make(minutes(301));
  // The gate has to close before start(), or both requests would run through at once. Releasing
  // one lets the first answer in, and the phase is ready with 300 items while the second request
  // still waits.
  browser->gate.hold();
  startAndSettle();
  browser->gate.releaseOne();
  main.runUntilIdle();
  EXPECT_EQ(model->totalCount().get(), 300);
  EXPECT_EQ(model->phase().get(), Phase::ready);
  browser->gate.releaseAll();
  main.runUntilIdle();
  EXPECT_EQ(model->totalCount().get(), 301);
  EXPECT_EQ(library->listRequestCount(), 2);
}

TEST_F(LibraryWindowFixture, AFailingRequestNeverEmptiesTheWindow) {
  // Exactly 300 items fill the first answer, which makes the model send a second request that the
  // later half of the test can let fail.
  make(minutes(300));
  library->setError(LibraryIndexError::notOpen());
  startAndSettle();
  EXPECT_EQ(model->phase().get(), Phase::unavailable);
  // A failed load says nothing about what the library holds, so the window must not claim that it
  // is empty.
  EXPECT_EQ(model->emptyState(), std::nullopt);

  library->setError(std::nullopt);
  browser->gate.hold();
  spawn(main, model->load());
  main.runUntilIdle();
  browser->gate.releaseOne();
  main.runUntilIdle();
  // The error is set between the two releases: the first request has already answered with 300
  // items, and only the second one fails. The items shown so far and the ready phase have to
  // survive that.
  library->setError(LibraryIndexError::notOpen());
  browser->gate.releaseAll();
  main.runUntilIdle();
  EXPECT_EQ(model->phase().get(), Phase::ready);
  EXPECT_EQ(model->totalCount().get(), 300);
}

TEST_F(LibraryWindowFixture, AChangeDuringTheLoadIsAppliedAfterIt) {
  make(minutes(3));
  browser->gate.hold();
  startAndSettle();
  LibraryItem added = samples::item(50, LibraryItemKind::gif, now);
  // The list is read from the double only after the gate opens, so the new item can arrive both in
  // the list and as a change. A count of 4, not 5, shows that it is held once.
  library->put(added);
  main.runUntilIdle();
  browser->gate.releaseAll();
  main.runUntilIdle();
  EXPECT_EQ(allIDs().front(), added.id);
  EXPECT_EQ(model->totalCount().get(), 4);
}

TEST_F(LibraryWindowFixture, AOneItemChangeCostsOneItemRequest) {
  make(minutes(3));
  startAndSettle();
  LibraryItem renamed = *model->all()[1];
  renamed.appName = "Editor";
  // The item keeps its identifier and date, so it is replaced where it stands, at index 1.
  library->put(renamed);
  main.runUntilIdle();
  EXPECT_EQ(library->itemRequestCount(), 1);
  EXPECT_EQ(*model->all()[1], renamed);
}

TEST_F(LibraryWindowFixture, MoreThan500ChangedIdentifiersReload) {
  make(minutes(3));
  startAndSettle();
  const auto apply = [&](std::size_t added, std::size_t removed) {
    LibraryChanges changes;
    for (std::size_t index = 0; index < added; ++index) changes.added.push_back(id(200));
    for (std::size_t index = 0; index < removed; ++index) changes.removed.push_back(id(201));
    spawn(main, model->apply(changes));
    main.runUntilIdle();
  };
  // Added and removed identifiers count together: 300 + 200 = 500 is still handled item by item.
  // Each added identifier costs a request, even when repeated, and the removed ones cost none,
  // hence 300.
  apply(300, 200);
  EXPECT_EQ(library->listRequestCount(), 1);
  EXPECT_EQ(library->itemRequestCount(), 300);
  // One more makes 501, so the whole list is asked for again and the item requests stay at 300.
  apply(300, 201);
  EXPECT_EQ(library->listRequestCount(), 2);
  EXPECT_EQ(library->itemRequestCount(), 300);
}

// The model's lists after random changes, against sorting and de-duplicating the expected items.
TEST_F(LibraryWindowFixture, MergesMatchASortedReferenceThroughBothPaths) {
  // The seed is fixed, so a failing round can be run again with the same build.
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    make(minutes(20));
    startAndSettle();
    model->setFilter(round % 3 == 0 ? LibraryFilter::gifs : LibraryFilter::all);
    std::unordered_map<Uuid, LibraryItem> expected;
    for (const auto& item : model->all()) expected.emplace(item->id, *item);
    // Even rounds take 1 to 8 steps and odd rounds 9 to 28, so that small and large merges are
    // both tried against a list of 20.
    const std::size_t size = round % 2 == 0 ? 1 + random() % 8 : 9 + random() % 20;
    std::vector<LibraryItem> given;
    LibraryWindowModel::ItemIDs removing;
    for (std::size_t step = 0; step < size; ++step) {
      // Numbers run from 1 to 30 while the window holds 1 to 20, so some steps add new items and
      // some remove items that are not there.
      const auto number = static_cast<std::uint16_t>(1 + random() % 30);
      if (random() % 3 == 0) {
        removing.insert(id(number));
        expected.erase(id(number));
        continue;
      }
      // Some keep their date and change a field, others move; some share a date to test the tie.
      LibraryItem item = samples::item(number, random() % 2 ? LibraryItemKind::gif : LibraryItemKind::screenshot,
                                       now - 60 * static_cast<std::int64_t>(random() % 25));
      given.push_back(item);
    }
    // The given items are applied after all removals: an identifier that is both removed and given
    // stays, and of two items given with one identifier the last one wins. merge() has to agree
    // with both rules.
    for (const auto& item : given) expected.insert_or_assign(item.id, item);
    model->merge(given, removing);

    std::vector<LibraryItem> reference;
    for (const auto& [key, item] : expected) reference.push_back(item);
    // The map has no order of its own, so the comparison below needs comesBefore to decide between
    // items of equal date as well.
    std::sort(reference.begin(), reference.end(), LibraryListOrder::comesBefore);
    std::vector<LibraryItem> held;
    for (const auto& item : model->all()) held.push_back(*item);
    ASSERT_EQ(held, reference) << "round " << round;
    // The condition is already met by the other kinds, so this checks that GIFs can be selected,
    // which holds under both filters used here.
    for (const auto& item : reference) ASSERT_TRUE(model->isSelectable(item.id) || item.kind != LibraryItemKind::gif);
    const auto shown = kinds(model->filter().get());
    std::vector<Uuid> visible;
    for (const auto& item : reference) {
      // No set of kinds means that the filter lets every kind through.
      if (!shown || shown->contains(item.kind)) visible.push_back(item.id);
    }
    ASSERT_EQ(visibleIDs(), visible);
    ASSERT_EQ(model->totalCount().get(), static_cast<std::int64_t>(reference.size()));
  }
}

TEST_F(LibraryWindowFixture, TheFocusKeepsItsPlaceWhenItsItemGoes) {
  struct Case {
    std::vector<std::uint16_t> removed;
    std::optional<std::uint16_t> focus;
  };
  // Visible A..E are 1..5; the focus starts on D (4).
  const std::vector<Case> cases{{{2, 4}, 5}, {{4}, 5}, {{1, 2, 3, 4, 5}, std::nullopt}};
  for (const Case& each : cases) {
    make(minutes(5));
    startAndSettle();
    model->select(id(4));
    LibraryWindowModel::ItemIDs removing;
    for (const auto number : each.removed) removing.insert(id(number));
    model->merge({}, removing);
    EXPECT_EQ(model->focusID(), each.focus ? std::optional(id(*each.focus)) : std::nullopt);
  }
  make(minutes(5));
  startAndSettle();
  model->select(id(5));
  // Nothing follows the last item, so the focus steps back to the new last one.
  model->merge({}, {id(5)});
  EXPECT_EQ(model->focusID(), id(4));
}

TEST_F(LibraryWindowFixture, AFilterChangeDropsHiddenSelectionsAndTheNotice) {
  std::vector<LibraryItem> items = minutes(2);
  items.push_back(samples::item(9, LibraryItemKind::gif, now - 3600));
  make(items);
  startAndSettle();
  model->select(id(1));
  model->notice().set(LibraryWindowNotice::copyFailed());
  // The filter is already set to all, so nothing changes and the notice stays.
  model->setFilter(LibraryFilter::all);
  EXPECT_TRUE(model->notice().get().has_value());
  model->setFilter(LibraryFilter::gifs);
  EXPECT_TRUE(model->selectedIDs().get().empty());
  EXPECT_EQ(model->notice().get(), std::nullopt);
  EXPECT_EQ(visibleIDs(), std::vector<Uuid>{id(9)});
  // Showing every kind again does not bring back the selection that the other filter dropped.
  model->setFilter(LibraryFilter::all);
  EXPECT_TRUE(model->selectedIDs().get().empty());
}

TEST_F(LibraryWindowFixture, EmptyStatesAndCounts) {
  make({});
  // Before the first load the model does not know whether the library is empty, so it reports no
  // empty state.
  EXPECT_EQ(model->emptyState(), std::nullopt);
  startAndSettle();
  EXPECT_EQ(model->emptyState(), (EmptyState{EmptyState::Kind::noItems, LibraryFilter::all}));
  EXPECT_EQ(model->count(false), std::nullopt);

  make(minutes(12));
  startAndSettle();
  // Twelve items are loaded but none is a GIF, so the empty state names the filter instead of
  // calling the library empty.
  model->setFilter(LibraryFilter::gifs);
  EXPECT_EQ(model->emptyState(), (EmptyState{EmptyState::Kind::nothingForFilter, LibraryFilter::gifs}));
  model->setFilter(LibraryFilter::all);
  EXPECT_EQ(model->count(false), Count::items(12));
  model->select(id(1));
  model->extendSelection(id(3));
  EXPECT_EQ(model->count(true), Count::selected(3, 12));
}

// The window's views re-read everything when the sections change: by then the counts, the empty state
// and the selection already belong to the new list. A GIF that joins while one item is selected is
// counted at once; the last item going leaves no count behind and an empty library, and the first
// item coming in ends the empty state.
TEST_F(LibraryWindowFixture, WhenTheSectionsChangeEveryOtherFieldIsOfTheSameList) {
  // What a view shows on re-reading: the items in the sections, the status line's count, the empty state.
  const auto shown = [](std::size_t listed, std::optional<Count> count, bool empty) {
    return std::to_string(listed) + " listed, " + (count ? L10n::Library::count(*count).resolved() : "no count") +
           (empty ? ", empty" : "");
  };
  make(minutes(4));
  startAndSettle();
  std::vector<std::string> seen;
  // The observer reads the other fields inside the callback and stores them as text at once;
  // reading them after the change had settled would hide a wrong order of updates.
  const Observers::Token token = model->sections().observe([&] {
    std::size_t listed = 0;
    for (const LibrarySection& section : model->sections().get()) listed += section.count();
    seen.push_back(shown(listed, model->count(false), model->emptyState().has_value()));
  });
  // Selecting leaves the sections alone, so it adds no entry to seen.
  model->select(id(2));

  library->put(samples::item(50, LibraryItemKind::gif, now));
  main.runUntilIdle();
  library->remove({id(1), id(2), id(3), id(4), id(50)});
  main.runUntilIdle();
  library->put(samples::item(60, LibraryItemKind::recording, now));
  main.runUntilIdle();

  // Three changes give exactly three entries, so the sections notify once for each change, without
  // a half-updated state in between.
  EXPECT_EQ(seen, (std::vector<std::string>{shown(5, Count::selected(1, 5), false), shown(0, std::nullopt, true),
                                            shown(1, Count::items(1), false)}));
}

TEST_F(LibraryWindowFixture, SelectionOperations) {
  std::vector<LibraryItem> items = minutes(5);
  items.push_back(samples::item(9, LibraryItemKind::gif, now - 3600));
  make(items);
  startAndSettle();
  model->setFilter(LibraryFilter::screenshots);
  // Item 9 is a GIF and hidden by the filter, so selecting it does nothing.
  model->select(id(9));
  EXPECT_TRUE(model->selectedIDs().get().empty());

  model->select(id(1));
  model->extendSelection(id(3));
  // The range is measured from the anchor each time: extending from 1 to 3 and then to 2 shrinks
  // it to 1 and 2 and does not add to the earlier range.
  model->extendSelection(id(2));
  EXPECT_EQ(model->selectedIDs().get(), (LibraryWindowModel::ItemIDs{id(1), id(2)}));
  EXPECT_EQ(model->anchorID(), id(1));
  EXPECT_EQ(model->focusID(), id(2));

  // Toggling both items off empties the selection but leaves an anchor, so a later range still has
  // a start.
  model->toggle(id(2));
  model->toggle(id(1));
  EXPECT_TRUE(model->selectedIDs().get().empty());
  EXPECT_EQ(model->anchorID(), id(1));

  model->notice().set(LibraryWindowNotice::copyFailed());
  model->select(id(4));
  EXPECT_EQ(model->notice().get(), std::nullopt);
  model->notice().set(LibraryWindowNotice::copyFailed());
  // Item 4 is already the whole selection, so selecting it again is no change and the notice
  // stays, unlike the first time.
  model->select(id(4));
  EXPECT_TRUE(model->notice().get().has_value());

  // Only the five visible screenshots are taken, not the hidden GIF. The focus stays on 4 while
  // the anchor goes to the first item.
  model->selectAll();
  EXPECT_EQ(model->selectedIDs().get().size(), 5u);
  EXPECT_EQ(model->focusID(), id(4));
  EXPECT_EQ(model->anchorID(), id(1));
  // Clearing drops the anchor but keeps the focus, so that the arrow keys can go on from there.
  model->clearSelection();
  EXPECT_EQ(model->focusID(), id(4));
  EXPECT_EQ(model->anchorID(), std::nullopt);
}

TEST_F(LibraryWindowFixture, ArrowKeysStartAtTheFirstItemAndStepThroughTheGrid) {
  make(minutes(5));
  startAndSettle();
  // Nothing has the focus yet, so the first key lands on item 1 whatever its direction. With two
  // columns the rows are 1 2, 3 4 and 5.
  EXPECT_EQ(model->move(LibraryMove::down, 2, true), id(1));
  EXPECT_EQ(model->selectedIDs().get(), LibraryWindowModel::ItemIDs{id(1)});
  EXPECT_EQ(model->move(LibraryMove::down, 2, false), id(3));
  EXPECT_EQ(model->move(LibraryMove::right, 2, true), id(4));
  EXPECT_EQ(model->selectedIDs().get(), (LibraryWindowModel::ItemIDs{id(3), id(4)}));
  // The place below item 4 would be a sixth item, so the move stops at the last one, 5. From there
  // a further step down finds nothing and leaves the focus alone.
  EXPECT_EQ(model->move(LibraryMove::down, 2, false), id(5));
  EXPECT_EQ(model->move(LibraryMove::down, 2, false), std::nullopt);
  EXPECT_EQ(model->focusID(), id(5));
}

TEST_F(LibraryWindowFixture, KeysGoBackToTheSearchFieldWhileASearchIsActive) {
  make(minutes(2));
  model->giveKeys(LibraryKeys::grid, false);
  EXPECT_EQ(model->keysTurn().get(), 1);
  // The grid already has the keys, so giving them back is no turn and the count stays at 1. After
  // an opened item took them, giving and returning make turns 2 and 3.
  model->returnKeys();
  EXPECT_EQ(model->keysTurn().get(), 1);
  model->giveKeys(LibraryKeys::opened, false);
  model->returnKeys();
  EXPECT_EQ(model->keys().get(), LibraryKeys::grid);
  EXPECT_EQ(model->keysTurn().get(), 3);
  model->giveKeys(LibraryKeys::searchField, true);
  EXPECT_EQ(model->searchFocusCount().get(), 1);
  EXPECT_TRUE(model->searchFocusSelects().get());
}

TEST_F(LibraryWindowFixture, DayChangeRetitlesWithoutAskingTheBrowser) {
  make(minutes(2));
  startAndSettle();
  std::int64_t clock = now;
  // Only the browser is passed, as titles need no other service. The clock reads a local by
  // reference, so moving that local forward moves the model's idea of now.
  model = LibraryWindowModel::make(main, {browser, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr,
                                   nullptr, Calendar{"UTC"}, [&] { return samples::at(clock); });
  startAndSettle();
  ASSERT_EQ(model->sections().get().size(), 1u);
  EXPECT_EQ(model->sections().get()[0].title, LibraryDayTitle::today());
  clock += 24 * 3600;
  const std::int64_t requests = library->listRequestCount();
  // A day later by the clock the same section becomes yesterday. The titles are worked out again
  // from the items already held, so the number of list requests must not grow.
  model->dayChanged();
  EXPECT_EQ(model->sections().get()[0].title, LibraryDayTitle::yesterday());
  EXPECT_EQ(library->listRequestCount(), requests);
}

TEST_F(LibraryWindowFixture, StartTwiceFollowsOnceAndStopThenStartLoadsAgain) {
  make(minutes(2));
  // The second start() finds the model already following and adds neither a listener nor a
  // request. After stop(), a start has to load afresh, since changes may have been lost in
  // between.
  model->start();
  model->start();
  main.runUntilIdle();
  EXPECT_EQ(library->listenerCount(), 1u);
  EXPECT_EQ(library->listRequestCount(), 1);
  model->stop();
  model->start();
  main.runUntilIdle();
  EXPECT_EQ(library->listRequestCount(), 2);
}

}  // namespace
}  // namespace quorvel
