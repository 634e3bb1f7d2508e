#pragma once
// The one connection to the X display that the live screen services share for the run, with the
// extensions they use looked up once and atoms interned once. Calls block the calling thread for a
// round trip to the server; the services call it from the main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "QuorvelCore/Expected.h"

struct xcb_connection_t;

namespace quorvel {

class X11Connection : public std::enable_shared_from_this<X11Connection> {
 public:
  // Held while a capture can need other windows' pixels; see leaseWindowPixels().
  class WindowPixelsLease;

  struct Extensions {
    bool shm = false;
    bool composite = false;
    // Monitors (RandR 1.5); without them the whole root is one display.
    bool monitors = false;
    bool xfixes = false;
    bool render = false;
    // The X server of a Wayland session, which shows only the X clients' windows.
    bool xwayland = false;
  };

  // The display named, or $DISPLAY when the name is empty. Fails with xcb's connection error number.
  static Expected<std::shared_ptr<X11Connection>, int> open(const std::string& displayName = {});

  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  xcb_connection_t* xcb() const { return connection_; }
  std::uint32_t root() const { return root_; }
  std::uint8_t rootDepth() const { return rootDepth_; }
  std::uint32_t rootVisual() const { return rootVisual_; }
  int screenNumber() const { return screen_; }
  // As it was reached ($DISPLAY for an empty name), for another connection to the same display.
  const std::string& displayName() const { return displayName_; }
  const Extensions& extensions() const { return extensions_; }
  // The atom of a name, interned at first use; 0 when the server refuses.
  std::uint32_t atom(std::string_view name) const;
  // Whether the connection broke (the server went away).
  bool hasFailed() const;

  // Asks the server to keep every top-level window's pixels off screen for the rest of this
  // connection's life, so that covered and off-screen windows can still be read: for a connection
  // opened for one recording, which lives only as long as it.
  void keepWindowPixels();
  // The same for as long as the lease lives (any thread), for the connection the application keeps all
  // day: without a compositing manager every window kept off screen makes the server composite it at
  // each of its drawings, which an idle application must not cost the desktop. Taken before a panel of
  // ours covers a window whose pixels a capture reads, as a window's pixels are kept from what the
  // screen shows of it when the keeping begins. Nothing when the server cannot keep them.
  [[nodiscard]] std::shared_ptr<const WindowPixelsLease> leaseWindowPixels();

 private:
  X11Connection(xcb_connection_t* connection, int screen, std::string displayName);
  // Redirects the root's children at the first keeper and gives them back after the last.
  void addKeeper();
  void dropKeeper();

  xcb_connection_t* connection_;
  int screen_;
  std::string displayName_;
  std::uint32_t root_ = 0;
  std::uint8_t rootDepth_ = 0;
  std::uint32_t rootVisual_ = 0;
  Extensions extensions_;
  mutable std::mutex atomsLock_;
  mutable std::map<std::string, std::uint32_t, std::less<>> atoms_;
  std::once_flag keptForLife_;
  std::mutex keepersLock_;
  int keepers_ = 0;
};

}  // namespace quorvel
