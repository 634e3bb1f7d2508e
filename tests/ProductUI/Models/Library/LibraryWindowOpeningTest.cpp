/*
 * Checks how items are opened in the library window, from the grid, from a search hit or by file,
 * and how that moves the keyboard between grid, search field and opened item. The searcher double
 * and the browser double are given the same three items, so hits and window agree unless a test
 * builds a hit of its own. Typing goes through the window model, which passes the query on to the
 * search model and follows the search's selection.
 */
#include <gtest/gtest.h>

#include "../Search/SearchSamples.h"
#include "LibraryWindowFixture.h"
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"

namespace quorvel {
namespace {

using samples::id;
using IDs = LibraryWindowModel::ItemIDs;

// Screenshots "alpha" (1) and "alpine" (2), a GIF (3); a search model over them.
class LibraryWindowOpening : public LibraryWindowFixture {
 protected:
  // The searcher is built first because make() takes the finished search model. Both words begin
  // with "alp", while "alph" fits only item 1, which lets a test narrow the result.
  void SetUp() override {
    const std::vector<LibraryItem> items{samples::item(1, LibraryItemKind::screenshot, now - 60),
                                         samples::item(2, LibraryItemKind::screenshot, now - 120),
                                         samples::item(3, LibraryItemKind::gif, now - 180)};
    searcher = std::make_shared<FakeLibrarySearcher>(
        main, items,
        std::unordered_map<Uuid, LibraryItemTexts>{{id(1), samples::shotTexts({"alpha"})},
                                                   {id(2), samples::shotTexts({"alpine"})}});
    make(items, LibrarySearchModel::make(main, searcher, nullptr, 50));
    startAndSettle();
  }

  // The answer to a query arrives through the executor, so the hits are in place only after it has
  // run.
  void type(const std::string& text) {
    model->setSearchQuery(text);
    main.runUntilIdle();
  }

  std::shared_ptr<FakeLibrarySearcher> searcher;
};

TEST_F(LibraryWindowOpening, OpeningAHiddenKindShowsEveryKindAndCountsEachOpening) {
  // The GIF is hidden by this filter, so opening it has to set the filter back to all; otherwise
  // the opened item would have no place in the list.
  model->setFilter(LibraryFilter::screenshots);
  model->open(id(3));
  EXPECT_EQ(model->filter().get(), LibraryFilter::all);
  EXPECT_EQ(model->selectedIDs().get(), IDs{id(3)});
  EXPECT_EQ(model->keys().get(), LibraryKeys::opened);
  // Opening the same item again counts as a second opening. The unknown item 99 leaves the opened
  // one as it was.
  model->open(id(3));
  EXPECT_EQ(model->opening().get(), 2);
  model->open(id(99));
  EXPECT_EQ(model->opened().get()->id, id(3));
}

TEST_F(LibraryWindowOpening, AnOpenedItemTheLibraryRemovesClosesAndTheKeysReturn) {
  model->setFilter(LibraryFilter::gifs);
  model->open(id(3));
  // Hiding the opened item with a filter does not close it; only its removal from the library
  // does.
  model->setFilter(LibraryFilter::screenshots);
  EXPECT_TRUE(model->opened().get().has_value());
  library->remove({id(3)});
  main.runUntilIdle();
  EXPECT_EQ(model->opened().get(), std::nullopt);
  EXPECT_EQ(model->keys().get(), LibraryKeys::grid);
}

TEST_F(LibraryWindowOpening, TheSearchFieldTypesSelectsAndEscapesInTurn) {
  type("alp");
  EXPECT_EQ(model->keys().get(), LibraryKeys::searchField);
  EXPECT_TRUE(model->showsSearch());
  // The window follows the search's first row.
  EXPECT_EQ(model->selectedIDs().get(), IDs{id(1)});
  EXPECT_EQ(model->moveSearchSelection(1), id(2).text() + "-shot");
  EXPECT_EQ(model->selectedIDs().get(), IDs{id(2)});

  model->openSelectedHit();
  EXPECT_EQ(model->opened().get()->id, id(2));
  EXPECT_EQ(model->openedFrom().get()->item.id, id(2));
  // While an item is open the search rows do not move, so this gives no row. A claim of the keys
  // for the grid is ignored for the same reason.
  EXPECT_EQ(model->moveSearchSelection(-1), std::nullopt);
  model->keysTaken(LibraryKeys::grid);
  EXPECT_EQ(model->keys().get(), LibraryKeys::opened);

  // A space at the end leaves the item open, whereas "alph" is a different search and closes it,
  // along with the hit it was opened from.
  type("alp ");
  EXPECT_TRUE(model->opened().get().has_value());
  type("alph");
  EXPECT_EQ(model->opened().get(), std::nullopt);
  EXPECT_EQ(model->openedFrom().get(), std::nullopt);

  model->openSelectedHit();
  // Cancelling goes back one step at a time: first the item closes and the query stays, then the
  // query is emptied and the grid gets the keys.
  model->cancelSearch();
  EXPECT_EQ(model->opened().get(), std::nullopt);
  EXPECT_EQ(model->keys().get(), LibraryKeys::searchField);
  EXPECT_EQ(model->search()->query().get(), "alph");
  model->cancelSearch();
  EXPECT_EQ(model->search()->query().get(), "");
  EXPECT_EQ(model->keys().get(), LibraryKeys::grid);
}

TEST_F(LibraryWindowOpening, AHitForAnItemTheWindowLacksOpensNothing) {
  // Item 77 is in neither double, as a hit may be for an item the window has not got. It must not
  // be added on opening, so the count stays at 3.
  SearchHit hit{samples::item(77), SearchSource::shotText, {}};
  model->open(hit);
  EXPECT_EQ(model->opened().get(), std::nullopt);
  EXPECT_EQ(model->count(false), LibraryWindowCount::items(3));
}

TEST_F(LibraryWindowOpening, FindsAnItemByItsFileWithDotSegments) {
  // Dot segments are resolved before the lookup, so both spellings lead to the stored paths
  // /library/item-2 and /library/item-1.
  EXPECT_EQ(model->item("/library/./item-2")->id, id(2));
  EXPECT_EQ(model->item("/library/other/../item-1")->id, id(1));
  EXPECT_EQ(model->item("/library/item-9"), std::nullopt);
  EXPECT_TRUE(model->lists(id(3)));
}

}  // namespace
}  // namespace quorvel
