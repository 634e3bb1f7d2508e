/*
 * Checks how the panel is shown, hidden and used to choose a hit, with a real search model over a
 * fake searcher beneath it. The panel hands the chosen hit to a callback that records it, and
 * takes its start time from the key press or else from a clock the test sets. Hiding a shown panel
 * also empties the search, so the two models are checked together.
 */
#include "ProductUI/Models/Search/LibrarySearchPanelModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../LibrarySamples.h"
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "SearchSamples.h"

namespace quorvel {
namespace {

using namespace samples;

class LibrarySearchPanelModelTest : public ::testing::Test {
 protected:
  LibrarySearchPanelModelTest() {
    // Set in the constructor's body because shownCalls is declared after panel and is initialised
    // only by then.
    panel.shownObserver = [this] { ++shownCalls; };
  }

  ManualExecutor main;
  const LibraryItem cat = item(1);
  const LibraryItem catalog = item(2);
  // No source of library changes is given, so questions here come only from the query.
  std::shared_ptr<LibrarySearchModel> search = LibrarySearchModel::make(
      main,
      std::make_shared<FakeLibrarySearcher>(main, std::vector<LibraryItem>{cat, catalog},
                                            std::unordered_map<Uuid, LibraryItemTexts>{
                                                {cat.id, shotTexts({"cat"})}, {catalog.id, shotTexts({"catalog"})}}),
      nullptr, 50);
  std::vector<SearchHit> opened;
  double clock = 99.0;
  LibrarySearchPanelModel panel{search, [this](const SearchHit& hit) { opened.push_back(hit); },
                                [this] { return clock; }};
  int shownCalls = 0;
};

TEST_F(LibrarySearchPanelModelTest, ShowingKeepsTheFirstPressTimeAndCountsEveryShow) {
  panel.toggle(1234.5);
  EXPECT_TRUE(panel.isShown().get());
  EXPECT_EQ(panel.presentationStartedUptime(), 1234.5);
  EXPECT_EQ(panel.showCount().get(), 1);
  EXPECT_EQ(shownCalls, 1);

  // Showing a panel already on screen counts and notifies again but keeps the time of the first
  // press. Hiding clears that time, so the next show without one reads 99 from the clock.
  panel.show(std::nullopt);
  EXPECT_EQ(panel.presentationStartedUptime(), 1234.5);
  EXPECT_EQ(panel.showCount().get(), 2);
  EXPECT_EQ(shownCalls, 2);

  panel.toggle(std::nullopt);
  EXPECT_FALSE(panel.isShown().get());
  EXPECT_EQ(panel.presentationStartedUptime(), std::nullopt);
  panel.show(std::nullopt);
  EXPECT_EQ(panel.presentationStartedUptime(), 99.0);
}

TEST_F(LibrarySearchPanelModelTest, HidingAHiddenPanelTouchesNothing) {
  // The query must survive: only hiding a shown panel empties the search.
  search->setQuery("cat");
  panel.hide();
  EXPECT_EQ(shownCalls, 0);
  EXPECT_EQ(search->query().get(), "cat");
}

TEST_F(LibrarySearchPanelModelTest, ChoosingHidesEmptiesTheSearchAndOpensTheChosenHit) {
  panel.show(std::nullopt);
  // With no row selected, choosing neither opens anything nor hides the panel.
  panel.chooseSelected();
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(panel.isShown().get());

  search->setQuery("cat");
  main.runUntilIdle();
  const std::vector<LibrarySearchRow> rows = search->rows();
  ASSERT_EQ(rows.size(), 2u);
  // Each item has its own group, so the second group's first row is the second row overall.
  panel.choose(search->groups().get()[1].rows[0]);
  EXPECT_FALSE(panel.isShown().get());
  EXPECT_EQ(search->query().get(), "");
  EXPECT_EQ(opened, std::vector<SearchHit>{rows[1].hit});

  panel.show(std::nullopt);
  search->setQuery("cat");
  main.runUntilIdle();
  panel.chooseSelected();
  EXPECT_EQ(opened.back(), rows[0].hit);
  // Checked without running the executor again, so choosing has to bring the search back to idle
  // at once.
  EXPECT_EQ(search->phase().get(), LibrarySearchModel::Phase::idle);
}

}  // namespace
}  // namespace quorvel
