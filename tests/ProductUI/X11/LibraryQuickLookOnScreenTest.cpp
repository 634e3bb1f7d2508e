// The library's quick preview under a window manager: each opening comes centred over the library window
// it was asked from, and stays on the screen when the library window is near its edge.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

// The window's header hands out its trash dialog through a QPointer, which needs the whole class.
#include <QMessageBox>

#include <memory>
#include <vector>

#include "../Widgets/Library/LibraryWindowSamples.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibraryQuickLookWindow.h"
#include "ProductUI/Widgets/Library/LibraryWindowView.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/WaitOnScreen.h"

namespace quorvel::testing {
namespace {

// The frame the manager drew around a window, as the X server has it: the window's ancestor on the root.
QRect frameOnScreen(TestClient& client, const QWidget& window) {
  auto frame = static_cast<xcb_window_t>(window.winId());
  for (;;) {
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(client.xcb(), xcb_query_tree(client.xcb(), frame), nullptr));
    if (!tree || tree->parent == tree->root) break;
    frame = tree->parent;
  }
  const XcbReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(client.xcb(), xcb_get_geometry(client.xcb(), frame), nullptr));
  if (!geometry) return {};
  const int border = 2 * geometry->border_width;
  return {geometry->x, geometry->y, geometry->width + border, geometry->height + border};
}

class LibraryQuickLookOnScreenTest : public ::testing::Test {
 protected:
  ~LibraryQuickLookOnScreenTest() override {
    window.reset();
    model.reset();
    main.runUntilIdle();
  }

  const SharedScreenManaged managed;
  TestClient client{PrivateXServer::shared().display()};
  ManualExecutor main;
  std::vector<LibraryItem> items = samples::sampleItems(1);
  std::shared_ptr<LibraryWindowModel> model = samples::sampleWindowModel(main, items);
  std::unique_ptr<LibraryWindowView> window =
      std::make_unique<LibraryWindowView>(main, model, libraryThumbnailCacheSample(items));
};

TEST_F(LibraryQuickLookOnScreenTest, OpensCentredOverTheLibraryWindowAndWithinTheScreen) {
  // The manager's screen of 1280 × 800 has no panels: its usable area is the whole of it.
  const QRect screen(0, 0, 1280, 800);
  struct Case {
    const char* name;
    QPoint libraryAt;
    // Where centring would push the preview off the screen, it rests against that edge instead.
    bool atRightEdge;
    bool atBottomEdge;
  };
  const Case cases[] = {
      {"away from the corner", {320, 150}, false, false},
      {"near the right edge", {620, 120}, true, false},
      {"near the bottom right corner", {600, 340}, true, true},
  };
  window->resize(640, 420);
  model->select(items[0].id);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    window->move(each.libraryAt);
    window->show();
    // Until Qt has heard where the manager put the window and how wide its frame is, it knows the window's
    // place only as it asked for it.
    ASSERT_TRUE(waitOnScreen([&] {
      const QRect frame = frameOnScreen(client, *window);
      return client.isViewable(static_cast<xcb_window_t>(window->winId())) && frame.topLeft() == each.libraryAt &&
             window->frameGeometry() == frame;
    })) << "the library window never stood where it was put";
    const QRect library = frameOnScreen(client, *window);

    model->perform(LibraryAction::quickLook);
    main.runUntilIdle();
    LibraryQuickLookWindow& preview = *window->quickLook();
    ASSERT_TRUE(waitOnScreen([&] { return client.isViewable(static_cast<xcb_window_t>(preview.winId())); }));
    ASSERT_TRUE(managerCaughtUp());
    const QRect shown = frameOnScreen(client, preview);
    EXPECT_TRUE(screen.contains(shown)) << "the preview's frame left the screen";
    if (each.atRightEdge) {
      EXPECT_EQ(shown.right(), screen.right());
    } else {
      EXPECT_NEAR(shown.center().x(), library.center().x(), 2);
    }
    if (each.atBottomEdge) {
      EXPECT_EQ(shown.bottom(), screen.bottom());
    } else {
      EXPECT_NEAR(shown.center().y(), library.center().y(), 2);
    }

    model->quickLookURL().set(std::nullopt);
    ASSERT_TRUE(waitOnScreen([&] { return !client.isViewable(static_cast<xcb_window_t>(preview.winId())); }));
  }
}

}  // namespace
}  // namespace quorvel::testing
