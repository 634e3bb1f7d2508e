// The search panel on a real X display of its own: a press puts the panel on screen with the keys in
// its field, so that typing reaches the search, and another window taking the keys hides it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QTest>

#include <vector>

#include "../Models/Search/SearchSamples.h"
#include "../Widgets/Library/LibraryWindowSamples.h"
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"
#include "ProductUI/Widgets/Library/LibrarySearchPanelController.h"
#include "ProductUI/Widgets/Library/LibrarySearchPanelView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"
#include "X11/PrivateXServer.h"
#include "X11/TestClient.h"

namespace quorvel {
namespace {

class SearchPanelFocusTest : public ::testing::Test {
 protected:
  SearchPanelFocusTest() {
    std::vector<LibraryItem> items = samples::sampleItems(3);
    std::unordered_map<Uuid, LibraryItemTexts> texts;
    for (LibraryItem& item : items) {
      item.kind = LibraryItemKind::screenshot;
      texts[item.id] = samples::shotTexts({"ledger"});
    }
    searcher = std::make_shared<FakeLibrarySearcher>(main, items, texts);
    search = LibrarySearchModel::make(main, searcher, nullptr, 50);
    model = std::make_shared<LibrarySearchPanelModel>(
        search, [](const SearchHit&) {}, [] { return 0.0; });
    controller = std::make_unique<LibrarySearchPanelController>(
        main, model, libraryThumbnailCacheSample(items), LibrarySearchPanelController::Presenting::onScreen(),
        [](QPoint) { return QRect(0, 0, 1280, 800); }, Calendar{"UTC"}, [] { return 0.0; });
    controller->start();
    controller->prepare();
  }

  testing::TestClient client{testing::PrivateXServer::shared().display()};
  ManualExecutor main;
  std::shared_ptr<FakeLibrarySearcher> searcher;
  std::shared_ptr<LibrarySearchModel> search;
  std::shared_ptr<LibrarySearchPanelModel> model;
  std::unique_ptr<LibrarySearchPanelController> controller;
};

TEST_F(SearchPanelFocusTest, aPressGivesTheFieldTheKeysAndTypingSearches) {
  model->toggle(std::nullopt);
  QWidget* panel = controller->content()->window();
  ASSERT_TRUE(QTest::qWaitForWindowActive(panel, 3000));
  EXPECT_TRUE(controller->fieldHasKeys());
  EXPECT_TRUE(panelIsMarked(*panel));
  EXPECT_THAT(
      client.atoms(static_cast<xcb_window_t>(panel->winId()), "_NET_WM_STATE"),
      ::testing::IsSupersetOf({client.atom("_NET_WM_STATE_SKIP_TASKBAR"), client.atom("_NET_WM_STATE_STICKY")}));
  QTest::keyClicks(panel->focusWidget(), "ledg");
  main.runUntilIdle();
  EXPECT_EQ(search->query().get(), "ledg");

  QWidget other;
  other.resize(200, 200);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 3000));
  EXPECT_FALSE(model->isShown().get()) << "another window took the keys";
  EXPECT_TRUE(search->query().get().empty());
}

}  // namespace
}  // namespace quorvel
