#pragma once
// What the root's children draw of their own. A compositing manager shows a window's new pixels a frame
// after the window drew them, and that drawing of the screen looks no different from the manager drawing
// a place one of our windows left: a video playing anywhere would keep that place from ever looking done.
// The drawing told here explains the manager's for a short while after. Followed on the compositor
// watcher's connection and thread, while a manager runs.
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

class X11Connection;

class WindowDrawing {
 public:
  using Clock = std::chrono::steady_clock;

  // `damageEvent`: the code of the damage extension's notification on this connection.
  WindowDrawing(std::shared_ptr<X11Connection> connection, std::uint8_t damageEvent);
  ~WindowDrawing();
  WindowDrawing(const WindowDrawing&) = delete;
  WindowDrawing& operator=(const WindowDrawing&) = delete;

  // From now on, what the window draws, its inferiors included, while it is mapped.
  void follow(std::uint32_t window, bool mapped);
  // The manager shows what an unmapped window draws nowhere, and what it drew before no more.
  void map(std::uint32_t window);
  void unmap(std::uint32_t window);
  // No longer a child of the root; `destroyed` when the server ended what followed it with the window.
  void forget(std::uint32_t window, bool destroyed);
  void forgetAll();

  // One damage notification; false when it tells of none of the windows followed.
  bool take(const std::array<std::uint8_t, 32>& event, Clock::time_point now);
  // Where followed windows drew shortly before `now` (root pixels).
  std::vector<PixelRect> drawnLately(Clock::time_point now) const;
  // What of the rectangle (root pixels) no followed window drew shortly before `now`.
  std::vector<PixelRect> unexplained(const PixelRect& rect, Clock::time_point now) const;

 private:
  struct Followed {
    std::uint32_t damage = 0;
    bool mapped = false;
  };
  struct Drawn {
    std::uint32_t window = 0;
    PixelRect rect;
    Clock::time_point at;
  };

  std::shared_ptr<X11Connection> connection_;
  std::uint8_t damageEvent_;
  std::unordered_map<std::uint32_t, Followed> followed_;
  std::vector<Drawn> drawn_;
};

}  // namespace quorvel
