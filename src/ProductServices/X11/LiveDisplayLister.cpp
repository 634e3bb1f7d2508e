/*
 * Asks the server for the monitors on each call and hands them to MonitorLayout, which turns them
 * into displays at the one pixel scale. The layout and the usable frame both start from
 * currentDisplays(), so they rest on the same reading rules, but each call makes its own round
 * trips.
 */
#include "ProductServices/X11/LiveDisplayLister.h"

#include <xcb/randr.h>

#include "ProductServices/X11/Xcb.h"

namespace quorvel {

// A scale of zero or less becomes 1, since pixel sizes are later divided by it.
LiveDisplayLister::LiveDisplayLister(std::shared_ptr<X11Connection> connection, double pixelScale)
    : connection_(std::move(connection)), pixelScale_(pixelScale > 0 ? pixelScale : 1) {}

DisplayLayout LiveDisplayLister::currentLayout() { return MonitorLayout::layout(currentDisplays()); }

std::vector<MonitorLayout::Display> LiveDisplayLister::currentDisplays() const {
  xcb_connection_t* xcb = connection_->xcb();
  std::vector<MonitorLayout::Monitor> monitors;
  if (connection_->extensions().monitors) {
    // The last argument asks for active monitors only.
    const auto answered = Xcb::answer<xcb_randr_get_monitors_reply_t>(
        xcb, xcb_randr_get_monitors(xcb, connection_->root(), 1), xcb_randr_get_monitors_reply);
    if (answered.reply) {
      for (auto each = xcb_randr_get_monitors_monitors_iterator(answered.reply.get()); each.rem > 0;
           xcb_randr_monitor_info_next(&each)) {
        const xcb_randr_monitor_info_t& info = *each.data;
        monitors.push_back(
            {DisplayID{info.name}, info.primary != 0, PixelRect{info.x, info.y, info.width, info.height}});
      }
    }
  }
  // Reached without the monitors extension, after a failed request and after an empty answer
  // alike. If the geometry request fails too, the list goes on empty.
  if (monitors.empty()) {
    const auto geometry =
        Xcb::answer<xcb_get_geometry_reply_t>(xcb, xcb_get_geometry(xcb, connection_->root()), xcb_get_geometry_reply);
    if (geometry.reply) {
      monitors.push_back(
          {DisplayID{connection_->root()}, true, PixelRect{0, 0, geometry.reply->width, geometry.reply->height}});
    }
  }
  return MonitorLayout::displays(std::move(monitors), pixelScale_);
}

ScreenRect LiveDisplayLister::usableFrame(ScreenPoint appKitPoint) const {
  xcb_connection_t* xcb = connection_->xcb();
  std::optional<PixelRect> workArea;
  const std::uint32_t desktop =
      Xcb::readCardinal(xcb, connection_->root(), connection_->atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL)
          .value_or(0);
  // Four numbers per desktop; a few hundred desktops are plenty.
  if (const auto areas =
          Xcb::readProperty(xcb, connection_->root(), connection_->atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL, 4096)) {
    const auto items = areas->longs();
    // The property may hold fewer desktops than the current one needs, and the work area then
    // stays empty. Desktop 2 needs 12 numbers and its own start at index 8.
    if (items.size() >= 4 * (std::size_t{desktop} + 1)) {
      const std::size_t at = 4 * std::size_t{desktop};
      workArea = PixelRect{items[at], items[at + 1], items[at + 2], items[at + 3]};
    }
  }
  return MonitorLayout::usableFrame(currentDisplays(), appKitPoint, workArea);
}

}  // namespace quorvel
