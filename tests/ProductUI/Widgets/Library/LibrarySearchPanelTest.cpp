// The floating search panel: its placement, following its content's size, one timing per press, hiding
// on Escape and on losing the keyboard, typing and choosing, and pictures of it
// (library/search-panel-*.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>

#include "../../Models/Search/SearchSamples.h"
#include "LibraryWindowSamples.h"
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibrarySearchEmptyView.h"
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"
#include "ProductUI/Widgets/Library/LibrarySearchPanelController.h"
#include "ProductUI/Widgets/Library/LibrarySearchPanelView.h"
#include "ProductUI/Widgets/Library/LibrarySearchResultsView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

// The first case centres with (1440 - 640) / 2 = 400 and goes a fifth down with 875 / 5 = 175. At
// 500 high a fifth would be 100, but the top rises to 47 to leave 453 to the bottom edge. At 600
// wide the centred left of -20 becomes 0. A height of 116.3 rounds up to 117. The second display
// adds its origin: 1440 + 640 = 2080 and 30 + 210 = 240. Content taller than the area keeps its
// bottom at the area's bottom, so its top is 875 - 900 = -25.
TEST(LibrarySearchPanelPlacement, centredAFifthDownLeavingRoomBelowAndInside) {
  struct Case {
    QSizeF content;
    QRect usable;
    QRect expected;
  };
  // In y-down screen coordinates: (400, 583) y-up in an 875-high area is 175 from the top.
  const Case cases[] = {
      {{640, 117}, {0, 0, 1440, 875}, {400, 175, 640, 117}},
      {{640, 117}, {0, 0, 800, 500}, {80, 47, 640, 117}},
      {{640, 117}, {0, 0, 600, 800}, {0, 160, 640, 117}},
      {{640, 116.3}, {0, 0, 1440, 875}, {400, 175, 640, 117}},
      {{640, 117}, {1440, 30, 1920, 1050}, {2080, 240, 640, 117}},
      {{640, 900}, {0, 0, 1440, 875}, {400, -25, 640, 900}},
  };
  for (const Case& sample : cases) {
    EXPECT_EQ(LibrarySearchPanelController::placement(sample.content, sample.usable), sample.expected)
        << sample.usable.width();
  }
}

// Runs the panel's controller and models over a fake searcher, an offscreen presentation and a
// clock the tests set by hand. Searches advance only when the main executor is run, so a test
// decides when results arrive.
class LibrarySearchPanelFixture : public ::testing::Test {
 protected:
  LibrarySearchPanelFixture() {
    items = samples::sampleItems(9, 3);
    std::unordered_map<Uuid, LibraryItemTexts> texts;
    // The samples mix their kinds; here each becomes a screenshot with the same three words, so
    // one word finds all nine items.
    for (LibraryItem& item : items) {
      item.kind = LibraryItemKind::screenshot;
      texts[item.id] = samples::shotTexts({"quarterly", "report", "draft"});
    }
    searcher = std::make_shared<FakeLibrarySearcher>(main, items, texts);
    search = LibrarySearchModel::make(
        main, searcher,
        [this]() -> Task<AsyncStream<LibraryChanges>> {
          auto [stream, feed] = AsyncStream<LibraryChanges>::make();
          // The sending end is kept, so a test can report a change in the library and TearDown can
          // end the stream.
          feeds.push_back(std::move(feed));
          co_return std::move(stream);
        },
        50);
    model = std::make_shared<LibrarySearchPanelModel>(
        search, [this](const SearchHit& hit) { opened.push_back(hit); }, [this] { return clock; });
    // The lambdas read `usable` and `clock` at the moment they are called, so a test can change
    // either after the controller was made.
    controller = std::make_unique<LibrarySearchPanelController>(
        main, model, libraryThumbnailCacheSample(items),
        LibrarySearchPanelController::Presenting::offscreen(QPoint(700, 400), drawn), [this](QPoint) { return usable; },
        Calendar{"UTC"}, [this] { return clock; });
    controller->start();
  }

  // Held searches go on and the library's change streams end; the panel goes, and the main executor runs
  // what that resumes before the fixture takes it down.
  void TearDown() override {
    searcher->release();
    for (const auto& feed : feeds) feed.finish();
    controller.reset();
    main.runUntilIdle();
  }

  // The clock is set to the moment of the press, so a panel shown during the call is timed at 0 ms
  // unless a test moves the clock.
  void press(double at) {
    clock = at;
    model->toggle(at);
  }

  // Goes through the real field with key events, then runs the executor so the search has its
  // result before the test looks. It adds to the text already in the field.
  void type(const QString& text) {
    QTest::keyClicks(controller->content()->field(), text);
    main.runUntilIdle();
  }

  // Declared first and so destroyed last, after the models and the controller that were given a
  // reference to it.
  ManualExecutor main;
  std::vector<AsyncStream<LibraryChanges>::Continuation> feeds;
  std::vector<LibraryItem> items;
  std::shared_ptr<FakeLibrarySearcher> searcher;
  std::shared_ptr<LibrarySearchModel> search;
  std::shared_ptr<LibrarySearchPanelModel> model;
  std::shared_ptr<QImage> drawn = std::make_shared<QImage>();
  QRect usable{0, 0, 1440, 875};
  double clock = 100;
  std::vector<SearchHit> opened;
  std::unique_ptr<LibrarySearchPanelController> controller;
};

TEST_F(LibrarySearchPanelFixture, startingHiddenMakesNoWindowAndAPressTimesItOnce) {
  EXPECT_FALSE(controller->hasWindow());
  press(100);
  ASSERT_TRUE(controller->isShown());
  EXPECT_EQ(controller->lastPresentation(), (LibrarySearchPanelController::Presentation{0, true}))
      << "made during the press";
  clock = 100.05;
  model->show(std::nullopt);
  EXPECT_EQ(controller->lastPresentation()->milliseconds, 0) << "the same press is timed once";
  model->hide();
  EXPECT_FALSE(controller->isShown());
  clock = 200.042;
  model->toggle(200);
  EXPECT_NEAR(controller->lastPresentation()->milliseconds, 42, 1e-6);
  EXPECT_FALSE(controller->lastPresentation()->madeWindow);
}

TEST_F(LibrarySearchPanelFixture, preparedAheadThePressMakesNoWindow) {
  controller->prepare();
  press(100);
  EXPECT_FALSE(controller->lastPresentation()->madeWindow);
  EXPECT_EQ(controller->frame()->width(), LibrarySearchPanelView::cardWidth);
}

// An empty usable area stands for no display. The model must go back to hidden together with the
// panel, or the next toggle would hide a panel nobody sees; no timing is kept either.
TEST_F(LibrarySearchPanelFixture, noDisplayUnderThePointerHidesThePanel) {
  usable = QRect();
  press(100);
  EXPECT_FALSE(model->isShown().get());
  EXPECT_FALSE(controller->isShown());
  EXPECT_FALSE(controller->lastPresentation());
}

// The top left corner stays where the press put it while the height grows, so the field does not
// jump under the person typing.
TEST_F(LibrarySearchPanelFixture, resultsGrowThePanelDownwardsUpToTheCap) {
  press(100);
  const QRect before = *controller->frame();
  type("report");
  const QRect after = *controller->frame();
  EXPECT_EQ(after.topLeft(), before.topLeft());
  EXPECT_GT(after.height(), before.height());
  EXPECT_EQ(controller->content()->results()->height(), LibrarySearchPanelView::resultsMaximumHeight)
      << "nine found items need more than the cap";
}

// Return both opens the selected hit and hides the panel, while Escape only hides it. Either way
// the query is emptied, and text that reaches the field afterwards must not start a search behind
// a hidden panel.
TEST_F(LibrarySearchPanelFixture, keysMoveChooseAndCancel) {
  press(100);
  type("quart");
  ASSERT_EQ(search->phase().get(), LibrarySearchModel::Phase::found);
  const auto first = search->selectedID().get();
  QTest::keyClick(controller->content()->field(), Qt::Key_Down);
  EXPECT_NE(search->selectedID().get(), first);
  QTest::keyClick(controller->content()->field(), Qt::Key_Return);
  EXPECT_FALSE(model->isShown().get());
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(search->query().get().empty()) << "hiding empties the query";
  press(300);
  type("x");
  QTest::keyClick(controller->content()->field(), Qt::Key_Escape);
  EXPECT_FALSE(model->isShown().get());
  EXPECT_TRUE(search->query().get().empty());
  controller->content()->field()->setText("late");
  EXPECT_TRUE(search->query().get().empty()) << "an edit after hiding is not a search";
}

TEST_F(LibrarySearchPanelFixture, anotherWindowTakingTheKeysHidesIt) {
  press(100);
  QEvent deactivate(QEvent::WindowDeactivate);
  QWidget* panel = controller->content()->window();
  panel->show();
  // The event is sent directly, so the test does not depend on the desktop really activating
  // another window.
  QApplication::sendEvent(panel, &deactivate);
  EXPECT_FALSE(model->isShown().get());
  panel->hide();
}

TEST_F(LibrarySearchPanelFixture, nothingFoundNamesTheLatestWords) {
  press(100);
  type("zq");
  // Visibility is asked relative to the content, which holds even when no window is on screen. The
  // curly quotes are part of the match, so a text quoting "zqx" does not pass for one quoting
  // "zq".
  const auto shows = [this](const QString& words) {
    const QList<QLabel*> labels = controller->content()->findChildren<QLabel*>();
    return std::ranges::any_of(labels, [&](const QLabel* label) {
      return label->isVisibleTo(controller->content()) && label->text().contains(u'\u201c' + words + u'\u201d');
    });
  };
  EXPECT_TRUE(shows("zq"));
  type("x");
  EXPECT_TRUE(shows("zqx"));
  EXPECT_FALSE(shows("zq"));
}

TEST_F(LibrarySearchPanelFixture, aReadingLandingWhileNothingIsFoundListsItWithoutAKeystroke) {
  press(100);
  type("kestrel");
  ASSERT_NE(dynamic_cast<LibrarySearchEmptyView*>(controller->content()->results()), nullptr);
  // The text changes first and the feeds report the item after it, so the search that the report
  // sets off finds the new word.
  searcher->setTexts(items[4].id, samples::shotTexts({"kestrel"}));
  for (const auto& feed : feeds) feed.yield(LibraryChanges{.updated = {items[4].id}});
  main.runUntilIdle();
  const auto* results = dynamic_cast<LibrarySearchResultsView*>(controller->content()->results());
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(search->itemCount(), 1);
  EXPECT_EQ(search->selectedRow()->hit.item.id, items[4].id);
}

TEST_F(LibrarySearchPanelFixture, picturesForAPersonToLookAt) {
  QDir folder(QDir::current().filePath("library"));
  folder.mkpath(".");
  press(100);
  ASSERT_FALSE(drawn->isNull());
  EXPECT_TRUE(drawn->save(folder.filePath("search-panel-idle.png")));
  type("report");
  // The panel is shown again after typing so that the picture holds the new content; without a
  // press time this is not timed as a press.
  model->show(std::nullopt);
  EXPECT_TRUE(drawn->save(folder.filePath("search-panel-results.png")));
  // The field still holds "report", so the query becomes "reportzzz", which no item contains.
  type("zzz");
  model->show(std::nullopt);
  EXPECT_TRUE(drawn->save(folder.filePath("search-panel-nothing.png")));
}

}  // namespace
}  // namespace quorvel
