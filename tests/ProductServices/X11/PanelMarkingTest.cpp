// Marking a window as our panel: the marker our window lists leave out, and the panel's manager hints.
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <memory>
#include <vector>

#include "ProductServices/X11/PanelMarking.h"
#include "ScreenFixture.h"

namespace quorvel::testing {
namespace {

// Reads at most 64 values of 32 bits. A missing reply or another format, which includes a property
// that is not set, gives an empty list. The length comes in bytes, hence the division by 4.
std::vector<std::uint32_t> propertyValues(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t property) {
  std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
      xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                             nullptr),
      &free);
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

class PanelMarkingTest : public ScreenFixture {};

TEST_F(PanelMarkingTest, theMarkedWindowCarriesTheMarkerAndFloatsOnEveryDesktop) {
  const xcb_window_t window = client.create({.rect = {10, 10, 200, 100}, .colour = 0x336699});
  // One state is set beforehand so that marking must add to the list; replacing it would lose this
  // entry.
  client.setAtoms(window, "_NET_WM_STATE", {"_NET_WM_STATE_ABOVE"});
  client.sync();
  // Marking goes over a connection other than the window's creator, and the results are read back
  // through the creator's.
  auto connection = connect();
  ASSERT_TRUE(PanelMarking::mark(*connection, window, marker));
  client.sync();
  EXPECT_EQ(propertyValues(client.xcb(), window, client.atom(marker)), std::vector<std::uint32_t>{1});
  EXPECT_EQ(propertyValues(client.xcb(), window, client.atom("_NET_WM_STATE")),
            (std::vector<std::uint32_t>{client.atom("_NET_WM_STATE_ABOVE"), client.atom("_NET_WM_STATE_SKIP_TASKBAR"),
                                        client.atom("_NET_WM_STATE_SKIP_PAGER"), client.atom("_NET_WM_STATE_STICKY")}))
      << "the states set before stay";
  // In the window manager hints this value stands for all desktops.
  EXPECT_EQ(propertyValues(client.xcb(), window, client.atom("_NET_WM_DESKTOP")),
            std::vector<std::uint32_t>{0xFFFFFFFF});
}

}  // namespace
}  // namespace quorvel::testing
