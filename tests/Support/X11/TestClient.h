#pragma once
// Another X client that puts plain windows on a test display: each filled with one colour, with the
// properties a program would set. Kept apart from the connection under test, as a real program is.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Understanding/Pictures/PixelImage.h"
#include "Understanding/Pictures/PixelRect.h"

namespace quorvel::testing {

class TestClient {
 public:
  struct Window {
    PixelRect rect;
    // 0xRRGGBB, or 0xAARRGGBB premultiplied for a 32-bit window.
    std::uint32_t colour = 0x808080;
    bool overrideRedirect = false;
    // A window of depth 32 with an alpha channel.
    bool argb = false;
    std::optional<std::string> title = std::nullopt;
    std::optional<std::string> appClass = std::nullopt;
    std::optional<std::uint32_t> processID = std::nullopt;
    // WM_CLIENT_MACHINE: the host the program runs on.
    std::optional<std::string> clientMachine = std::nullopt;
    bool mapped = true;
  };

  explicit TestClient(const std::string& display);
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  // Waits until a mapped window is viewable (a window manager maps it when it is ready).
  xcb_window_t create(const Window& window);
  void setProperty(xcb_window_t window, std::string_view name, xcb_atom_t type, std::uint8_t format, const void* data,
                   std::uint32_t count);
  void setCardinals(xcb_window_t window, std::string_view name, const std::vector<std::uint32_t>& values);
  void setWindows(xcb_window_t window, std::string_view name, const std::vector<xcb_window_t>& values);
  void setAtoms(xcb_window_t window, std::string_view name, const std::vector<std::string>& atomNames);
  // A property's bytes as another client reads them (up to 64 KiB); empty when it is missing or of another
  // type.
  std::string property(xcb_window_t window, std::string_view name, xcb_atom_t type);
  std::vector<xcb_atom_t> atoms(xcb_window_t window, std::string_view name);
  // Puts a picture into a window of depth 24 at its top-left corner.
  void draw(xcb_window_t window, const PixelImage& picture);
  // Puts a picture of one colour (0xRRGGBB) and that size there.
  void fill(xcb_window_t window, std::int64_t width, std::int64_t height, std::uint32_t colour);
  // Waits as create() does.
  void map(xcb_window_t window);
  void unmap(xcb_window_t window);
  void raise(xcb_window_t window);
  // As a window manager of a test does: gives a window the place and size it asked for (without waiting).
  void grant(const xcb_configure_request_event_t& request);
  // Waits until the server has handled every request so far.
  void sync();
  // Waits until the window manager has handled everything it was sent before now, the frames it draws for
  // the windows it was given included: it is asked for the frame of a window it does not manage and
  // answers in turn. The first check fails when it never answered.
  void managerCaughtUp();
  // Mapped, and so are all its ancestors.
  bool isViewable(xcb_window_t window);

  // Names a rectangle of the root a RandR monitor of its own, as `xrandr --setmonitor` does; false when the
  // server refused it. The monitor that takes the screen's output replaces the server's own monitor of it.
  bool addMonitor(std::string_view name, bool primary, const PixelRect& rect, bool takesTheOutput = false);

  xcb_atom_t atom(std::string_view name);
  xcb_window_t root() const { return root_; }
  xcb_connection_t* xcb() const { return xcb_; }

 private:
  void waitUntilViewable(xcb_window_t window);

  xcb_connection_t* xcb_;
  xcb_window_t root_ = 0;
  xcb_visualid_t rootVisual_ = 0;
};

// A client message of five 32-bit words about `window`, for the caller to send where its protocol says.
xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data = {});

}  // namespace quorvel::testing
