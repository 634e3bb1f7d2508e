// The desktop kept beneath our panels is read from the screen where a compositing manager drew and no
// window lies; the reading is carried out by the server some time after the keeper last heard of the
// windows, and a window shown in between is not the desktop. The manager here is the test itself: it
// holds the manager's selection while the server draws every window the moment it is mapped, and it draws
// the desktop on the root where the keeper is to read it, a window of another program following at once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ProductServices/X11/CompositorFrames.h"
#include "ProductServices/X11/ShownDesktop.h"
#include "Support/Eventually.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t desktopGrey = 0x808080;
constexpr std::uint32_t windowGreen = 0x00FF00;
constexpr std::uint32_t lastDrawnBlue = 0x0000FF;

class ShownDesktopTest : public ScreenFixture {
 protected:
  ShownDesktopTest() { actAsManager(); }
};

TEST_F(ShownDesktopTest, AWindowShownWhileTheDesktopIsReadIsNotKeptAsDesktop) {
  const auto frames = CompositorFrames::watch(*connect(), 1s);
  ASSERT_NE(frames, nullptr);
  const auto kept = ShownDesktop::of(server.display());
  ASSERT_NE(kept, nullptr);

  std::vector<PixelRect> places;
  for (std::int64_t row = 0; row < 10; ++row) {
    for (std::int64_t column = 0; column < 16; ++column) places.push_back({10 + column * 75, 10 + row * 75, 60, 60});
  }
  std::vector<xcb_window_t> windows;
  for (const PixelRect& place : places) {
    windows.push_back(client.create(
        {.rect = place, .colour = windowGreen, .overrideRedirect = true, .processID = otherProcess, .mapped = false}));
  }
  for (std::size_t index = 0; index < places.size(); ++index) {
    drawOnScreen(places[index], desktopGrey);
    // The keeper hears of the drawing now and reads the place, while the window is on its way.
    client.sync();
    xcb_map_window(client.xcb(), windows[index]);
    xcb_flush(client.xcb());
  }
  // The keeper reads the screen in the order it hears of the drawing.
  drawOnScreen({10, 760, 60, 30}, lastDrawnBlue);
  client.sync();
  ASSERT_TRUE(eventually([&] { return colourOf(kept->pixmap(), 40, 775) == lastDrawnBlue; }))
      << "the desktop was never kept";

  std::string heldTheWindow;
  for (const PixelRect& place : places) {
    const auto x = static_cast<std::int16_t>(place.x + 30);
    const auto y = static_cast<std::int16_t>(place.y + 30);
    if (colourOf(kept->pixmap(), x, y) == windowGreen) {
      heldTheWindow += " " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  EXPECT_EQ(heldTheWindow, "") << "the kept desktop holds the window at these places";
}

}  // namespace
}  // namespace quorvel::testing
