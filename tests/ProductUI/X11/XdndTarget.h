#pragma once
// Another program's drop target on the test display, speaking the X drag-and-drop protocol on a window
// of its own: it accepts every drag over it as a copy, asks for the dropped files as a URI list, copies
// each file that exists under the name its address spells into its folder, and says it finished. It answers on a thread
// of its own, because the dragging side holds its main thread for as long as the drag lasts.
#include <xcb/xcb.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Understanding/Pictures/PixelRect.h"
#include "Support/X11/TestClient.h"

namespace quorvel::testing {

class XdndTarget {
 public:
  XdndTarget(const std::string& display, PixelRect rect, std::filesystem::path folder);
  ~XdndTarget();
  XdndTarget(const XdndTarget&) = delete;
  XdndTarget& operator=(const XdndTarget&) = delete;

  xcb_window_t window() const { return window_; }
  // Whether a drag came over the window, waiting a moment for it: a drag moves on with the pointer, and
  // the caller nudges the pointer again after each moment without one.
  bool waitForPosition();
  // Whether a drop was handled: the files copied and the source told. The source hands the files over
  // from its own event loop, which must run meanwhile.
  bool hasDropped();
  // The types the drag offered, and the copies made of what was dropped.
  std::vector<std::string> offeredTypes();
  std::vector<std::filesystem::path> copies();

 private:
  void run();
  void send(xcb_window_t to, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1, std::uint32_t d2, std::uint32_t d3,
            std::uint32_t d4);
  void received(const std::string& uriList);
  std::string atomName(xcb_atom_t atom);

  TestClient client_;
  std::filesystem::path folder_;
  xcb_window_t window_ = XCB_NONE;
  xcb_window_t source_ = XCB_NONE;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool positioned_ = false;
  bool dropped_ = false;
  std::vector<std::string> offered_;
  std::vector<std::filesystem::path> copies_;
  std::thread thread_;
};

}  // namespace quorvel::testing
