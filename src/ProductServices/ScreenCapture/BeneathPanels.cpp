/*
 * Keeps one damage report for each window drawn beneath the panels and judges from the
 * connection's events whether a picture is out of date. For each picture, `subtract` rearms the
 * reports before the reading, `follow` then adjusts the watched set to what was drawn, and `take`
 * weighs the events in between.
 */
#include "ProductServices/ScreenCapture/BeneathPanels.h"

#include <xcb/damage.h>

#include <algorithm>
#include <utility>

#include "ProductServices/X11/Xcb.h"

namespace quorvel {

BeneathPanels::BeneathPanels(std::shared_ptr<X11Connection> connection, std::uint8_t damageEvent)
    : connection_(std::move(connection)), damageEvent_(damageEvent) {}

BeneathPanels::~BeneathPanels() {
  follow({});
  xcb_flush(connection_->xcb());
}

// An identifier listed twice is watched once, since the search includes those just added.
bool BeneathPanels::follow(const std::vector<std::uint32_t>& drawn) {
  xcb_connection_t* xcb = connection_->xcb();
  std::erase_if(watched_, [&](const Watched& each) {
    if (std::ranges::find(drawn, each.window) != drawn.end()) return false;
    xcb_damage_destroy(xcb, each.damage);
    return true;
  });
  bool watchedAnew = false;
  for (const std::uint32_t window : drawn) {
    if (std::ranges::any_of(watched_, [&](const Watched& each) { return each.window == window; })) continue;
    const std::uint32_t damage = xcb_generate_id(xcb);
    // This level reports only when the damage goes from empty to non-empty, so a window stays
    // silent after its first report until `subtract` empties it.
    xcb_damage_create(xcb, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    watched_.push_back({window, damage});
    watchedAnew = true;
  }
  return watchedAnew;
}

void BeneathPanels::subtract() {
  for (const Watched& each : watched_) xcb_damage_subtract(connection_->xcb(), each.damage, XCB_NONE, XCB_NONE);
}

bool BeneathPanels::take(std::span<const std::uint8_t, 32> event) {
  const std::uint32_t root = connection_->root();
  const std::uint8_t type = event[0] & 0x7F;
  if (type == damageEvent_) {
    const auto reported = Xcb::event<xcb_damage_notify_event_t>(event);
    return std::ranges::any_of(watched_, [&](const Watched& each) { return each.damage == reported.damage; });
  }
  switch (type) {
    case XCB_DESTROY_NOTIFY: {
      // The server ends the window's damage report with it.
      const auto destroyed = Xcb::event<xcb_destroy_notify_event_t>(event);
      // Only the entry is dropped, as the report no longer exists to be destroyed. False is
      // enough: a window destroyed while mapped is unmapped first, and that event already answers
      // true.
      if (destroyed.event != root) return false;
      std::erase_if(watched_, [&](const Watched& each) { return each.window == destroyed.window; });
      return false;
    }
    case XCB_MAP_NOTIFY:
      return Xcb::event<xcb_map_notify_event_t>(event).event == root;
    case XCB_UNMAP_NOTIFY:
      return Xcb::event<xcb_unmap_notify_event_t>(event).event == root;
    case XCB_CONFIGURE_NOTIFY:
      return Xcb::event<xcb_configure_notify_event_t>(event).event == root;
    case XCB_CIRCULATE_NOTIFY:
      return Xcb::event<xcb_circulate_notify_event_t>(event).event == root;
    default:
      return false;
  }
}

}  // namespace quorvel
