#pragma once
// What a display's pictures show beneath our left-out panels, and the screen does not: those places
// are composed from the pixels the server keeps off screen for each other window there. A window that
// draws where an opaque panel covers it changes no pixel of the screen, so the root's damage does not
// tell of it, and a compositing manager paints nothing there either; a window that is shown, hidden,
// moved or restacked beneath a panel damages the root only when a compositing manager repaints for it.
// Each window the last picture drew beneath the panels is watched on its own, and the root's children
// are heard changing their places, on the stream's connection.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "ProductServices/X11/X11Connection.h"

namespace quorvel {

class BeneathPanels {
 public:
  // `damageEvent`: the connection's code of a damage report.
  BeneathPanels(std::shared_ptr<X11Connection> connection, std::uint8_t damageEvent);
  ~BeneathPanels();
  BeneathPanels(const BeneathPanels&) = delete;
  BeneathPanels& operator=(const BeneathPanels&) = delete;

  // The windows the last picture drew beneath the panels; true when one is watched anew: what it drew
  // since that picture was read went unheard.
  bool follow(const std::vector<std::uint32_t>& drawn);
  // Before a picture is read, so that what they draw from now on is heard of.
  void subtract();
  // One event of the connection; true when a picture composed beneath the panels may have changed.
  bool take(std::span<const std::uint8_t, 32> event);

 private:
  struct Watched {
    std::uint32_t window;
    std::uint32_t damage;
  };

  std::shared_ptr<X11Connection> connection_;
  std::uint8_t damageEvent_;
  std::vector<Watched> watched_;
};

}  // namespace quorvel
