#include "ProductServices/X11/WindowDrawing.h"

#include <xcb/damage.h>

#include <algorithm>

#include "ProductServices/X11/RectangleCuts.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel {
namespace {

// How long after a window drew the manager may still be showing it: a frame or two, more on a busy
// machine. Longer only lets a window that drew lately hide the manager's drawing of our place over it.
constexpr std::chrono::milliseconds showingLag{200};
// A manager may draw a little around what changed.
constexpr std::int64_t drawingMargin = 2;

}  // namespace

WindowDrawing::WindowDrawing(std::shared_ptr<X11Connection> connection, std::uint8_t damageEvent)
    : connection_(std::move(connection)), damageEvent_(damageEvent) {}

WindowDrawing::~WindowDrawing() { forgetAll(); }

void WindowDrawing::follow(std::uint32_t window, bool mapped) {
  if (followed_.contains(window)) return;
  xcb_connection_t* xcb = connection_->xcb();
  const std::uint32_t damage = xcb_generate_id(xcb);
  // One notification each time something is drawn after the last was taken, with the bounds of all drawn
  // since: a window playing a video tells of each of its frames, not of every request it drew them with.
  xcb_damage_create(xcb, damage, window, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
  followed_.emplace(window, Followed{damage, mapped});
}

void WindowDrawing::map(std::uint32_t window) {
  if (const auto found = followed_.find(window); found != followed_.end()) found->second.mapped = true;
}

void WindowDrawing::unmap(std::uint32_t window) {
  if (const auto found = followed_.find(window); found != followed_.end()) found->second.mapped = false;
  std::erase_if(drawn_, [&](const Drawn& each) { return each.window == window; });
}

void WindowDrawing::forget(std::uint32_t window, bool destroyed) {
  const auto found = followed_.find(window);
  if (found == followed_.end()) return;
  if (!destroyed) xcb_damage_destroy(connection_->xcb(), found->second.damage);
  followed_.erase(found);
  std::erase_if(drawn_, [&](const Drawn& each) { return each.window == window; });
}

void WindowDrawing::forgetAll() {
  // Some of the windows may be gone, and their damage with them: the errors go unheard.
  for (const auto& [window, followed] : followed_) xcb_damage_destroy(connection_->xcb(), followed.damage);
  followed_.clear();
  drawn_.clear();
}

bool WindowDrawing::take(const std::array<std::uint8_t, 32>& event, Clock::time_point now) {
  if ((event[0] & 0x7F) != damageEvent_) return false;
  const auto damaged = Xcb::event<xcb_damage_notify_event_t>(event);
  const auto found = followed_.find(damaged.drawable);
  if (found == followed_.end() || found->second.damage != damaged.damage) return false;
  xcb_damage_subtract(connection_->xcb(), damaged.damage, XCB_NONE, XCB_NONE);
  xcb_flush(connection_->xcb());
  if (!found->second.mapped) return true;
  // The geometry's corner is the window's on the screen.
  const PixelRect rect = PixelRect{damaged.geometry.x + damaged.area.x, damaged.geometry.y + damaged.area.y,
                                   damaged.area.width, damaged.area.height}
                             .padded(drawingMargin, std::int64_t{1} << 16, std::int64_t{1} << 16);
  std::erase_if(drawn_, [&](const Drawn& each) { return now - each.at >= showingLag || each.rect == rect; });
  drawn_.push_back({damaged.drawable, rect, now});
  return true;
}

std::vector<PixelRect> WindowDrawing::drawnLately(Clock::time_point now) const {
  std::vector<PixelRect> rects;
  for (const Drawn& each : drawn_) {
    if (now - each.at < showingLag) rects.push_back(each.rect);
  }
  return rects;
}

std::vector<PixelRect> WindowDrawing::unexplained(const PixelRect& rect, Clock::time_point now) const {
  std::vector<PixelRect> left{rect};
  for (const Drawn& each : drawn_) {
    if (now - each.at < showingLag) left = RectangleCuts::without(left, each.rect);
    if (left.empty()) break;
  }
  return left;
}

}  // namespace quorvel
