#include <gtest/gtest.h>

#include "CaptureBar/GeometryPrinting.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "Support/Eventually.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

class DisplayListerTest : public ScreenFixture {
 protected:
  // Adds monitors, each a named rectangle of the root.
  void addMonitors(const std::vector<std::tuple<std::string, bool, PixelRect>>& monitors) {
    for (const auto& [name, primary, rect] : monitors) ASSERT_TRUE(client.addMonitor(name, primary, rect)) << name;
    ASSERT_EQ(xcb_connection_has_error(client.xcb()), 0);
  }
};

TEST_F(DisplayListerTest, EachMonitorIsADisplayNamedByItsAtom) {
  // None is marked primary, so the first one the server lists leads; it lists the added ones before
  // its own monitor of the whole screen.
  addMonitors({{"TOP", false, {0, 0, 640, 400}}, {"SIDE", false, {640, 100, 640, 700}}});
  LiveDisplayLister displays(connect(), 2);
  const DisplayLayout layout = displays.currentLayout();
  ASSERT_EQ(layout.displays.size(), 3u);
  EXPECT_EQ(layout.displays[0], DisplayDescription(DisplayID{client.atom("TOP")}, {0, 0, 320, 200}, 2, 0));
  EXPECT_EQ(layout.displays[1], DisplayDescription(DisplayID{client.atom("SIDE")}, {320, -200, 320, 350}, 2, 0));
}

TEST_F(DisplayListerTest, WithTheServersOwnMonitorTheWholeScreenIsOneDisplay) {
  LiveDisplayLister displays(connect(), 1);
  const DisplayLayout layout = displays.currentLayout();
  ASSERT_EQ(layout.displays.size(), 1u);
  EXPECT_EQ(layout.displays[0].appKitFrame, (ScreenRect{0, 0, 1280, 800}));
}

TEST_F(DisplayListerTest, TheUsableFrameLeavesOutWhatADockReserves) {
  server.startWindowManager();
  const xcb_window_t dock = client.create({.rect = {0, 0, 1280, 30}, .title = "Dock"});
  client.setAtoms(dock, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_DOCK"});
  client.setCardinals(dock, "_NET_WM_STRUT_PARTIAL", {0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0});
  LiveDisplayLister displays(connect(), 1);
  // The manager publishes the new work area once it has read the strut.
  ScreenRect usable;
  EXPECT_TRUE(eventually([&] {
    usable = displays.usableFrame({10, 10});
    return usable.height < 800;
  })) << "the manager never published a work area without the dock: it hung";
  EXPECT_EQ(usable, (ScreenRect{0, 0, 1280, 770}));
}

}  // namespace
}  // namespace quorvel::testing
