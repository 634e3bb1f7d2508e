#include <gtest/gtest.h>
#include <sys/uio.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>

#include "CaptureBar/GeometryPrinting.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "Support/Eventually.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

class DisplayListerTest : public ScreenFixture {
 protected:
  // libxcb's own request of this kind miscounts its length and breaks the connection, so it is sent
  // by hand: the window, then the monitor without outputs.
  void setMonitor(const xcb_randr_monitor_info_t& info) {
    xcb_randr_set_monitor_request_t request{};
    request.window = client.root();
    iovec parts[4];
    parts[2] = {&request, sizeof request};
    parts[3] = {const_cast<xcb_randr_monitor_info_t*>(&info), sizeof info};
    xcb_protocol_request_t protocol{2, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    xcb_send_request(client.xcb(), XCB_REQUEST_CHECKED, parts + 2, &protocol);
  }

  // Adds monitors, each a named rectangle of the root.
  void addMonitors(const std::vector<std::tuple<std::string, bool, PixelRect>>& monitors) {
    xcb_connection_t* xcb = client.xcb();
    for (const auto& [name, primary, rect] : monitors) {
      xcb_randr_monitor_info_t info{};
      info.name = client.atom(name);
      info.primary = primary;
      info.x = static_cast<std::int16_t>(rect.x);
      info.y = static_cast<std::int16_t>(rect.y);
      info.width = static_cast<std::uint16_t>(rect.width);
      info.height = static_cast<std::uint16_t>(rect.height);
      info.width_in_millimeters = 300;
      info.height_in_millimeters = 200;
      setMonitor(info);
    }
    client.sync();
    ASSERT_EQ(xcb_connection_has_error(xcb), 0);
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
