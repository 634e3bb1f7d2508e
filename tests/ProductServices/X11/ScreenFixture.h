#pragma once
// A test's own X display, another client that puts windows on it, and the live screen services
// connected to it as the application connects them.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/composite.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ProductServices/X11/LiveScreenshotCapturer.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Desktop/CompositingManager.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "ProductServices/Shots/LiveShotPicture.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"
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

  // picom drawing shadows, as captures are tried under; with more of its options when given.
  void startCompositor(const std::vector<std::string>& options = {}) {
    std::vector<std::string> command{"picom", "--backend", "xrender", "-c"};
    command.insert(command.end(), options.begin(), options.end());
    server.startCompositor(command);
  }

  // 0xRRGGBB of what the screen shows at one place now, whoever drew it.
  std::uint32_t shownAt(std::int16_t x, std::int16_t y) { return colourOf(client.root(), x, y); }

  // 0xRRGGBB of one pixel of a window or a pixmap of the root's depth.
  std::uint32_t colourOf(xcb_drawable_t drawable, std::int16_t x, std::int16_t y) {
    const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        client.xcb(), xcb_get_image(client.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, x, y, 1, 1, 0xFFFFFFFF),
        nullptr));
    EXPECT_NE(image, nullptr);
    if (image == nullptr) return 0;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, xcb_get_image_data(image.get()), sizeof pixel);
    return pixel & 0xFFFFFF;
  }

  // Whether the server keeps the window's pixels off screen, asked as any client can.
  bool isKeptOffScreen(xcb_window_t window) {
    const xcb_pixmap_t named = xcb_generate_id(client.xcb());
    xcb_generic_error_t* refused =
        xcb_request_check(client.xcb(), xcb_composite_name_window_pixmap_checked(client.xcb(), window, named));
    const bool kept = refused == nullptr;
    std::free(refused);
    if (kept) xcb_free_pixmap(client.xcb(), named);
    return kept;
  }

  // The test as the compositing manager: it holds the manager's selection while the server goes on drawing
  // every window the moment it is mapped, for cases a real manager cannot be made to show on cue.
  void actAsManager() {
    const xcb_window_t owner = xcb_generate_id(client.xcb());
    xcb_create_window(client.xcb(), 0, owner, client.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(client.xcb(), owner, client.atom(CompositingManager::selectionName(0)), XCB_CURRENT_TIME);
    painter_ = xcb_generate_id(client.xcb());
    xcb_create_gc(client.xcb(), painter_, client.root(), 0, nullptr);
    client.sync();
  }

  // As the manager draws: on the screen, beneath every window. After actAsManager().
  void drawOnScreen(const PixelRect& place, std::uint32_t colour) {
    xcb_change_gc(client.xcb(), painter_, XCB_GC_FOREGROUND, &colour);
    const xcb_rectangle_t rect{static_cast<std::int16_t>(place.x), static_cast<std::int16_t>(place.y),
                               static_cast<std::uint16_t>(place.width), static_cast<std::uint16_t>(place.height)};
    xcb_poly_fill_rectangle(client.xcb(), client.root(), painter_, 1, &rect);
  }

  // A window of this process that carries the panel marker and bypasses the window manager.
  xcb_window_t ownPanel(PixelRect rect, std::uint32_t colour) {
    const xcb_window_t panel =
        client.create({.rect = rect, .colour = colour, .overrideRedirect = true, .processID = ownProcess});
    client.setCardinals(panel, marker, {1});
    return panel;
  }

 private:
  xcb_gcontext_t painter_ = 0;
};

// What the spawned task ended with, `main` run as the application's main thread runs it: turn after
// turn, while the work the task hands to other threads (a capture's wait for the compositing manager)
// goes on.
template <class T>
T runToEnd(ManualExecutor& main, const TaskHandle<T>& handle) {
  const auto ended = [&] {
    main.runUntilIdle();
    return handle.isFinished();
  };
  if (!eventually(ended)) stopAtHang("the task on the main executor", ended);
  return endedWith(handle, "the task on the main executor");
}

template <class MakeTask>
auto endedOn(ManualExecutor& main, MakeTask makeTask) {
  return runToEnd(main, spawn(main, std::move(makeTask)));
}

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
