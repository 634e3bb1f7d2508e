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

class X11Connection {
 public:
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

  // Asks the server, once per connection, to keep every top-level window's pixels off screen, so
  // that covered and off-screen windows can still be read.
  void keepWindowPixels();

 private:
  X11Connection(xcb_connection_t* connection, int screen, std::string displayName);

  xcb_connection_t* connection_;
  int screen_;
  std::string displayName_;
  std::uint32_t root_ = 0;
  std::uint8_t rootDepth_ = 0;
  std::uint32_t rootVisual_ = 0;
  Extensions extensions_;
  mutable std::mutex atomsLock_;
  mutable std::map<std::string, std::uint32_t, std::less<>> atoms_;
  std::once_flag redirected_;
};

}  // namespace quorvel
