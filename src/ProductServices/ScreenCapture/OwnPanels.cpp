#include "ProductServices/ScreenCapture/OwnPanels.h"

#include <algorithm>
#include <utility>

#include "ProductServices/X11/CompositorFrames.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel {
namespace {

// How deep below the root child a window manager's frame may hold the window that carries the mark.
constexpr int panelMarkDepth = 3;
// The manager's watcher hears of a window going on a connection of its own, a moment after the stream; one
// that never does (the window left nothing to draw) leaves nothing on the screen.
constexpr std::chrono::seconds unheardAtMost{1};

}  // namespace

OwnPanels::OwnPanels(std::shared_ptr<X11Connection> connection, const std::string& panelMarkerAtom,
                     std::vector<std::uint32_t> named)
    : connection_(std::move(connection)), marker_(connection_->atom(panelMarkerAtom)), leftOut_(std::move(named)) {}

void OwnPanels::watch() {
  xcb_connection_t* xcb = connection_->xcb();
  // Asked for before the children are listed, so that none mapped in between goes unseen.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(xcb, connection_->root(), XCB_CW_EVENT_MASK, &mask);
  const auto tree =
      Xcb::answer<xcb_query_tree_reply_t>(xcb, xcb_query_tree(xcb, connection_->root()), xcb_query_tree_reply);
  if (!tree.reply) return;
  const xcb_window_t* first = xcb_query_tree_children(tree.reply.get());
  lookAt({first, first + xcb_query_tree_children_length(tree.reply.get())});
  std::vector<xcb_get_geometry_cookie_t> geometries;
  for (const std::uint32_t named : leftOut_) geometries.push_back(xcb_get_geometry(xcb, named));
  for (std::size_t index = 0; index < geometries.size(); ++index) {
    const auto geometry = Xcb::answer<xcb_get_geometry_reply_t>(xcb, geometries[index], xcb_get_geometry_reply);
    if (!geometry.reply) continue;
    const auto& g = *geometry.reply;
    place(leftOut_[index], g.x, g.y, g.width, g.height, g.border_width);
  }
}

void OwnPanels::take(std::span<const std::uint8_t, 32> event) {
  const std::uint32_t root = connection_->root();
  switch (event[0] & 0x7F) {
    case XCB_MAP_NOTIFY: {
      const auto mapped = Xcb::event<xcb_map_notify_event_t>(event);
      if (mapped.event != root) break;
      mapped_.push_back(mapped.window);
      std::erase_if(gone_, [&](const Gone& each) { return each.topLevel == mapped.window; });
      break;
    }
    case XCB_UNMAP_NOTIFY: {
      // Only the server's own tells when the window went.
      if ((event[0] & 0x80) != 0) break;
      const auto unmapped = Xcb::event<xcb_unmap_notify_event_t>(event);
      if (unmapped.event != root) break;
      if (const auto placed = places_.find(unmapped.window); placed != places_.end()) {
        gone_.push_back({unmapped.window, placed->second, std::chrono::steady_clock::now()});
        // A picture read meanwhile took the panel for gone from the screen.
        moved_ = true;
      }
      break;
    }
    case XCB_PROPERTY_NOTIFY: {
      const auto changed = Xcb::event<xcb_property_notify_event_t>(event);
      if (changed.atom == marker_ && changed.state == XCB_PROPERTY_NEW_VALUE) marked_.push_back(changed.window);
      break;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto placed = Xcb::event<xcb_configure_notify_event_t>(event);
      if (placed.event == root && std::ranges::find(leftOut_, placed.window) != leftOut_.end()) {
        moved_ = true;
        place(placed.window, placed.x, placed.y, placed.width, placed.height, placed.border_width);
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      // Its number may be handed out again, to a window that is no panel.
      const auto destroyed = Xcb::event<xcb_destroy_notify_event_t>(event);
      if (destroyed.event != root) break;
      std::erase_if(topLevelOf_, [&](const auto& entry) { return entry.second == destroyed.window; });
      std::erase(leftOut_, destroyed.window);
      places_.erase(destroyed.window);
      break;
    }
    default:
      break;
  }
}

bool OwnPanels::refresh() {
  bool more = std::exchange(moved_, false);
  if (!mapped_.empty()) {
    const std::vector<std::uint32_t> mapped = std::move(mapped_);
    mapped_.clear();
    more = lookAt(mapped) || more;
  }
  for (const std::uint32_t window : marked_) {
    const auto holder = topLevelOf_.find(window);
    if (holder != topLevelOf_.end()) more = leaveOut(holder->second) || more;
  }
  marked_.clear();
  return more;
}

// Each level of all the root children is asked for at once. Every window looked at reports its
// property changes from now on, for a mark set later.
bool OwnPanels::lookAt(const std::vector<std::uint32_t>& rootChildren) {
  struct Candidate {
    std::uint32_t topLevel;
    std::uint32_t window;
  };
  xcb_connection_t* xcb = connection_->xcb();
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  bool more = false;
  std::vector<Candidate> level;
  for (const std::uint32_t window : rootChildren) level.push_back({window, window});
  for (int depth = 0; depth <= panelMarkDepth && !level.empty(); ++depth) {
    std::vector<xcb_get_property_cookie_t> marks;
    std::vector<xcb_query_tree_cookie_t> trees;
    for (const Candidate& each : level) {
      topLevelOf_[each.window] = each.topLevel;
      xcb_change_window_attributes(xcb, each.window, XCB_CW_EVENT_MASK, &mask);
      marks.push_back(Xcb::requestProperty(xcb, each.window, marker_, XCB_GET_PROPERTY_TYPE_ANY, 0));
      trees.push_back(xcb_query_tree(xcb, each.window));
    }
    std::vector<Candidate> next;
    for (std::size_t index = 0; index < level.size(); ++index) {
      const Candidate& each = level[index];
      if (Xcb::property(xcb, marks[index], XCB_GET_PROPERTY_TYPE_ANY)) more = leaveOut(each.topLevel) || more;
      const auto tree = Xcb::answer<xcb_query_tree_reply_t>(xcb, trees[index], xcb_query_tree_reply);
      if (!tree.reply) {
        // Gone before it was looked at: its end came before it was known here, so nothing else forgets
        // it. The display composer makes such a window for each picture whose background it paints.
        topLevelOf_.erase(each.window);
        continue;
      }
      const xcb_window_t* first = xcb_query_tree_children(tree.reply.get());
      const int count = xcb_query_tree_children_length(tree.reply.get());
      for (int child = 0; child < count; ++child) next.push_back({each.topLevel, first[child]});
    }
    level = std::move(next);
  }
  return more;
}

bool OwnPanels::leaveOut(std::uint32_t topLevel) {
  if (std::ranges::find(leftOut_, topLevel) != leftOut_.end()) return false;
  leftOut_.push_back(topLevel);
  xcb_connection_t* xcb = connection_->xcb();
  const auto geometry =
      Xcb::answer<xcb_get_geometry_reply_t>(xcb, xcb_get_geometry(xcb, topLevel), xcb_get_geometry_reply);
  if (geometry.reply) {
    const auto& g = *geometry.reply;
    place(topLevel, g.x, g.y, g.width, g.height, g.border_width);
  }
  return true;
}

void OwnPanels::place(std::uint32_t topLevel, std::int64_t x, std::int64_t y, std::int64_t width, std::int64_t height,
                      std::int64_t border) {
  places_[topLevel] = {x, y, width + 2 * border, height + 2 * border};
}

std::vector<PixelRect> OwnPanels::stillShown(const CompositorFrames* manager) {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(gone_, [&](const Gone& each) {
    if (manager == nullptr) return true;
    switch (manager->standing(each.place)) {
      case CompositorFrames::Standing::done:
        return true;
      case CompositorFrames::Standing::notHeard:
        return now - each.at >= unheardAtMost;
      case CompositorFrames::Standing::drawing:
        return false;
    }
    return true;
  });
  std::vector<PixelRect> places;
  for (const Gone& each : gone_) places.push_back(each.place);
  return places;
}

}  // namespace quorvel
