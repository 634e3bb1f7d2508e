/*
 * Drives the search model against a fake searcher on an executor that the tests run by hand, so a
 * test decides when an answer lands. A query set on the model becomes a question to the searcher,
 * and the answer comes back as a phase, grouped rows and a selection. Holding the searcher keeps
 * questions waiting, which opens the window in which newer text, another filter or the model's end
 * can overtake an answer. Changes to the library reach the model through streams whose writing
 * ends the fixture keeps. Expectations about answers come after the executor has run until idle.
 */
#include "ProductUI/Models/Search/LibrarySearchModel.h"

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
using Phase = LibrarySearchModel::Phase;
using Request = FakeLibrarySearcher::Request;
using Feed = AsyncStream<LibraryChanges>::Continuation;

// Keeps the writing end in feeds and hands the reading end to the model. The coroutine holds a
// bare pointer, so feeds must outlive the task.
Task<AsyncStream<LibraryChanges>> openChanges(std::vector<Feed>* feeds) {
  auto [stream, feed] = AsyncStream<LibraryChanges>::make();
  feeds->push_back(std::move(feed));
  // A structured binding is not moved implicitly on return, so the move has to be spelled out.
  co_return std::move(stream);
}

// Three screenshots, newest first: "cat", "catalog", "dog".
class LibrarySearchModelTest : public ::testing::Test {
 protected:
  // Both lambdas capture the fixture, so a model made here must not call them after the fixture is
  // gone. A second model shares feeds and selectionCalls with the first, which is why a test that
  // remakes the model resets the counter before it counts.
  std::shared_ptr<LibrarySearchModel> makeModel(std::int64_t limit) {
    auto made = LibrarySearchModel::make(
        main, searcher, [this] { return openChanges(&feeds); }, limit);
    made->selectionObserver = [this] { ++selectionCalls; };
    return made;
  }

  // Replaces the whole query, then runs whatever is ready. Without a hold the answer has landed on
  // return; with one the question is still waiting.
  void type(const std::string& query) {
    model->setQuery(query);
    main.runUntilIdle();
  }

  std::vector<std::string> rowIDs() const {
    std::vector<std::string> ids;
    for (const auto& row : model->rows()) ids.push_back(row.id);
    return ids;
  }

  // No task waits on the searcher or on the library's changes once the test is over.
  void TearDown() override {
    // Held answers are let go and the feeds finished first, so that the one run after them can
    // carry both endings to the waiting tasks while the fixture's members still exist.
    searcher->release();
    for (const auto& feed : feeds) feed.finish();
    main.runUntilIdle();
  }

  // The change names id(9), while the fixture's items are made with 1, 2 and 3, so a new question
  // after it does not hang on a shown item having changed.
  void libraryChanged() {
    for (auto& feed : feeds) feed.yield(LibraryChanges{{id(9)}});
    main.runUntilIdle();
  }

  // Declared first, so it is constructed before the searcher and the model that are built on it,
  // and destroyed after them.
  ManualExecutor main;
  const LibraryItem cat = item(1, LibraryItemKind::screenshot, 300);
  const LibraryItem catalog = item(2, LibraryItemKind::screenshot, 200);
  const LibraryItem dog = item(3, LibraryItemKind::screenshot, 100);
  std::shared_ptr<FakeLibrarySearcher> searcher = std::make_shared<FakeLibrarySearcher>(
      main, std::vector<LibraryItem>{cat, catalog, dog},
      std::unordered_map<Uuid, LibraryItemTexts>{
          {cat.id, shotTexts({"cat"})}, {catalog.id, shotTexts({"catalog"})}, {dog.id, shotTexts({"dog"})}});
  std::vector<Feed> feeds;
  int selectionCalls = 0;
  // Must stay last: makeModel reads main and searcher, and its callbacks use feeds and
  // selectionCalls, so all four have to be initialised before it runs.
  std::shared_ptr<LibrarySearchModel> model = makeModel(50);
};

TEST_F(LibrarySearchModelTest, BlanksAskNothing) {
  type(" \t\n ");
  EXPECT_EQ(model->question(), std::nullopt);
  EXPECT_EQ(model->phase().get(), Phase::idle);
  EXPECT_EQ(model->askedCount(), 0);
  EXPECT_TRUE(searcher->requests().empty());
}

TEST_F(LibrarySearchModelTest, AnAnswerGroupsItsHitsAndSelectsTheFirstRow) {
  // The blanks around the words are trimmed before asking. "cat" also finds "catalog", so two rows
  // come back and the first is selected, which is the first selection call.
  type("  cat ");
  EXPECT_EQ(searcher->requests(), (std::vector<Request>{{"cat", LibraryFilter::all, 50}}));
  EXPECT_EQ(model->phase().get(), Phase::found);
  EXPECT_EQ(rowIDs(), (std::vector<std::string>{cat.id.text() + "-shot", catalog.id.text() + "-shot"}));
  EXPECT_EQ(model->selectedID().get(), cat.id.text() + "-shot");
  EXPECT_EQ(selectionCalls, 1);
  EXPECT_EQ(model->answered().get(), (LibrarySearchModel::Question{"cat", LibraryFilter::all}));
  EXPECT_FALSE(model->isSearching());

  // Losing the selection counts as a change too, which brings the calls to two.
  type("zebra");
  EXPECT_EQ(model->phase().get(), Phase::nothingFound);
  EXPECT_EQ(model->selectedID().get(), std::nullopt);
  EXPECT_EQ(selectionCalls, 2);
}

TEST_F(LibrarySearchModelTest, TypingDuringASlowAnswerAsksOnlyTheNewestText) {
  // "c" is asked at once and held. The five later texts replace one another as the single waiting
  // question, so after the release only "catalo" is asked: six texts, two questions.
  searcher->hold();
  for (const char* text : {"c", "ca", "cat", "cata", "catal", "catalo"}) type(text);
  EXPECT_EQ(searcher->waitingCount(), 1u);
  EXPECT_TRUE(model->isSearching());
  searcher->release();
  main.runUntilIdle();
  EXPECT_EQ(searcher->requests(),
            (std::vector<Request>{{"c", LibraryFilter::all, 50}, {"catalo", LibraryFilter::all, 50}}));
  EXPECT_EQ(model->askedCount(), 2);
  // The answer for "c" was stale and never shown.
  EXPECT_EQ(model->shownCount(), 1);
  EXPECT_EQ(rowIDs(), std::vector<std::string>{catalog.id.text() + "-shot"});
}

TEST_F(LibrarySearchModelTest, ATrailingBlankAfterAnAnswerAsksNothingAndDropsTheWaitingQuestion) {
  type("cat");
  // "catalog" is asked and held, then "cat " trims to the question already answered. Nothing new
  // is asked, the two rows for "cat" stay, and the late answer for "catalog" must not replace
  // them.
  searcher->hold();
  type("catalog");
  type("cat ");
  searcher->release();
  main.runUntilIdle();
  EXPECT_EQ(model->askedCount(), 2);
  EXPECT_EQ(model->answered().get()->words, "cat");
  EXPECT_EQ(model->rows().size(), 2u);
}

TEST_F(LibrarySearchModelTest, AFilterChangeAsksAgainAndDropsTheOldFiltersAnswer) {
  searcher->hold();
  type("cat");
  model->setFilter(LibraryFilter::gifs);
  main.runUntilIdle();
  // Lets only the first answer through, the one for the filter "all". It no longer fits the chosen
  // filter, so the phase stays idle until the question for gifs is answered; the fixture holds
  // only screenshots, so that one finds nothing.
  searcher->releaseNext();
  main.runUntilIdle();
  EXPECT_EQ(model->phase().get(), Phase::idle);
  searcher->release();
  main.runUntilIdle();
  EXPECT_EQ(searcher->requests().back(), (Request{"cat", LibraryFilter::gifs, 50}));
  EXPECT_EQ(model->phase().get(), Phase::nothingFound);
}

TEST_F(LibrarySearchModelTest, AFailedAnswerIsAskedAgainByTheSameWords) {
  searcher->setError(LibraryIndexError::notOpen());
  type("cat");
  EXPECT_EQ(model->phase().get(), Phase::unavailable);
  EXPECT_TRUE(model->groups().get().empty());
  searcher->setError(std::nullopt);
  // The text is unchanged, so nothing is asked even though the searcher would now answer.
  type("cat");
  EXPECT_EQ(model->askedCount(), 1);
  // The text differs but trims to the same words. After a successful answer this would ask
  // nothing; a failed one does not count as answered, so the question goes out again.
  type("cat ");
  EXPECT_EQ(model->askedCount(), 2);
  EXPECT_EQ(model->phase().get(), Phase::found);
  // Asks again even though the last answer succeeded.
  model->retry();
  main.runUntilIdle();
  EXPECT_EQ(model->askedCount(), 3);
}

TEST_F(LibrarySearchModelTest, ALibraryChangeAsksAgainKeepingASelectionThatIsStillFound) {
  // No question has been asked yet, so a change has nothing to repeat.
  libraryChanged();
  EXPECT_EQ(model->askedCount(), 0);

  type("cat");
  model->select(catalog.id.text() + "-shot");
  libraryChanged();
  EXPECT_EQ(model->askedCount(), 2);
  EXPECT_EQ(model->selectedID().get(), catalog.id.text() + "-shot");

  // With the selected item gone from the new answer, the selection falls back to the first row.
  // This is the third question; the change after the query is emptied adds none.
  searcher->remove(catalog.id);
  libraryChanged();
  EXPECT_EQ(model->selectedID().get(), cat.id.text() + "-shot");

  type("");
  EXPECT_EQ(model->phase().get(), Phase::idle);
  EXPECT_EQ(model->selectedID().get(), std::nullopt);
  libraryChanged();
  EXPECT_EQ(model->askedCount(), 3);
}

TEST_F(LibrarySearchModelTest, AReadingLandingAfterNothingWasFoundShowsWhatItFound) {
  type("kestrel");
  ASSERT_EQ(model->phase().get(), Phase::nothingFound);
  // The dog's text changes behind the model's back; only the library change makes it ask again.
  // Nothing was selected before, so the first row found is selected.
  searcher->setTexts(dog.id, shotTexts({"kestrel"}));
  libraryChanged();
  EXPECT_EQ(model->phase().get(), Phase::found);
  EXPECT_EQ(rowIDs(), std::vector<std::string>{dog.id.text() + "-shot"});
  EXPECT_EQ(model->selectedID().get(), dog.id.text() + "-shot");
}

TEST_F(LibrarySearchModelTest, MovingTheSelectionStaysInsideTheRows) {
  EXPECT_EQ(model->moveSelection(1), std::nullopt);
  // All three items now hold "a", which gives three rows to move through. The model is remade
  // because the old one still refers to the former searcher.
  searcher = std::make_shared<FakeLibrarySearcher>(
      main, std::vector<LibraryItem>{cat, catalog, dog},
      std::unordered_map<Uuid, LibraryItemTexts>{
          {cat.id, shotTexts({"a"})}, {catalog.id, shotTexts({"a"})}, {dog.id, shotTexts({"a"})}});
  model = makeModel(50);
  type("a");
  const std::vector<std::string> rows = rowIDs();
  ASSERT_EQ(rows.size(), 3u);
  selectionCalls = 0;
  // The first row is already selected, so moving up returns nothing and makes no call.
  EXPECT_EQ(model->moveSelection(-1), std::nullopt);
  // Steps are clamped to the rows: 5 from the first row ends at index 2. The smallest int64 must
  // then end at index 0; it has no positive counterpart, so it cannot simply be negated.
  EXPECT_EQ(model->moveSelection(5), rows[2]);
  EXPECT_EQ(model->moveSelection(std::numeric_limits<std::int64_t>::min()), rows[0]);
  EXPECT_EQ(model->moveSelection(1), rows[1]);
  EXPECT_EQ(selectionCalls, 3);
  // An unknown id is ignored and the row already selected is not announced again, so the count
  // stays at three.
  model->select("not a row");
  model->select(rows[1]);
  EXPECT_EQ(selectionCalls, 3);
}

TEST_F(LibrarySearchModelTest, TheLimitIsAtLeastOneAndAFullAnswerIsLimited) {
  // A limit of 0 is raised to 1. One row then fills the answer, which is what marks it as limited.
  model = makeModel(0);
  EXPECT_EQ(model->limit(), 1);
  type("cat");
  EXPECT_EQ(searcher->requests().back().limit, 1);
  EXPECT_TRUE(model->isLimited().get());
}

TEST_F(LibrarySearchModelTest, ClearingAnEmptyQueryTellsNobody) {
  int told = 0;
  // The count stays 0, so neither registering the observer nor clearing an already empty query
  // calls it.
  const Observers::Token token = model->query().observe([&] { ++told; });
  model->clear();
  EXPECT_EQ(told, 0);
}

TEST_F(LibrarySearchModelTest, AnAnswerAfterTheModelIsGoneIsDropped) {
  searcher->hold();
  type("cat");
  // The question is still held when the fixture lets go of the model, so the answer arrives with
  // no model to show it, and no further question follows.
  model.reset();
  searcher->release();
  main.runUntilIdle();
  EXPECT_EQ(searcher->requests().size(), 1u);
}

TEST_F(LibrarySearchModelTest, SettleReturnsOnceTheWaitingQuestionIsAnswered) {
  searcher->hold();
  type("c");
  type("cat");
  bool settled = false;
  // The task writes to a local through a reference, so it has to finish before the test returns.
  auto settling = spawn(main, [&]() -> Task<void> {
    co_await model->settle();
    settled = true;
  });
  main.runUntilIdle();
  // Answers only "c". "cat" is then asked and held in its turn, so settle must go on waiting past
  // the first answer.
  searcher->releaseNext();
  main.runUntilIdle();
  EXPECT_FALSE(settled);
  searcher->release();
  main.runUntilIdle();
  EXPECT_TRUE(settled);
  EXPECT_EQ(model->answered().get()->words, "cat");
}

}  // namespace
}  // namespace quorvel
