#pragma once
// A test's own X display, another client that puts windows on it, and the live screen services
// connected to it as the application connects them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "ProductServices/X11/LiveScreenshotCapturer.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "ProductServices/Shots/LiveShotPicture.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

namespace quorvel::testing {

class ScreenFixture : public ::testing::Test {
 protected:
  // Not the process's shared server: tests add monitors and window managers that would stay for the
  // tests after them when the whole program runs in one process.
  PrivateXServer server{1280, 800};
  TestClient client{server.display()};
  const std::string marker = PanelMarker::atomName(ProductIdentity::current());
  const std::uint32_t ownProcess = static_cast<std::uint32_t>(getpid());
  // Another program's process. A fixed number would sometimes be this process's own, as numbers are
  // handed out again, and its windows would then count as ours.
  const std::uint32_t otherProcess = ownProcess + 1;

  std::shared_ptr<X11Connection> connect() const {
    auto connection = X11Connection::open(server.display());
    EXPECT_TRUE(connection.has_value());
    return *connection;
  }

  std::shared_ptr<LiveWindowLister> lister(double scale = 1) const {
    auto connection = connect();
    return std::make_shared<LiveWindowLister>(connection, std::make_shared<LiveDisplayLister>(connection, scale),
                                              marker, static_cast<std::int32_t>(ownProcess));
  }

  // As the tools of bare window managers set it: the attribute (XCB_CW_BACK_PIXEL, XCB_CW_BACK_PIXMAP),
  // then the root painted anew.
  void setRootBackground(std::uint32_t attribute, std::uint32_t value) {
    xcb_change_window_attributes(client.xcb(), client.root(), attribute, &value);
    xcb_clear_area(client.xcb(), 0, client.root(), 0, 0, 0, 0);
    client.sync();
  }

  // A window of this process that carries the panel marker and bypasses the window manager.
  xcb_window_t ownPanel(PixelRect rect, std::uint32_t colour) {
    const xcb_window_t panel =
        client.create({.rect = rect, .colour = colour, .overrideRedirect = true, .processID = ownProcess});
    client.setCardinals(panel, marker, {1});
    return panel;
  }
};

inline const LiveShotPicture& pictureOf(const CapturedShot& shot) {
  return dynamic_cast<const LiveShotPicture&>(*shot.picture);
}

// 0xRRGGBB of a pixel of a captured picture.
inline std::uint32_t colourAt(const CapturedShot& shot, std::int64_t x, std::int64_t y) {
  const PixelImage& pixels = pictureOf(shot).pixels();
  const std::uint8_t* pixel = pixels.bgra.bytes().data() + y * pixels.bytesPerRow + x * 4;
  return (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
}

}  // namespace quorvel::testing
