#include "ProductServices/X11/RootBackground.h"

#include <xcb/composite.h>

#include <array>
#include <string_view>

#include "ProductServices/X11/Xcb.h"

namespace quorvel {

std::optional<RootBackground> RootBackground::under(const X11Connection& connection, const PixelRect& rect) {
  if (auto background = published(connection)) return background;
  return painted(connection, rect);
}

RootBackground::~RootBackground() {
  if (owned_) xcb_free_pixmap(xcb_, pixmap_);
}

RootBackground::RootBackground(RootBackground&& other) noexcept
    : xcb_(other.xcb_), pixmap_(other.pixmap_), x_(other.x_), y_(other.y_), owned_(other.owned_) {
  other.owned_ = false;
}

// A published pixmap may be gone since, or of another depth than the root's; it is then not used.
std::optional<RootBackground> RootBackground::published(const X11Connection& connection) {
  xcb_connection_t* xcb = connection.xcb();
  for (const std::string_view name : std::array<std::string_view, 2>{"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
    const auto pixmap = Xcb::readCardinal(xcb, connection.root(), connection.atom(name), XCB_ATOM_PIXMAP);
    if (!pixmap || *pixmap == XCB_NONE) continue;
    const auto geometry =
        Xcb::answer<xcb_get_geometry_reply_t>(xcb, xcb_get_geometry(xcb, *pixmap), xcb_get_geometry_reply);
    if (geometry.reply && geometry.reply->depth == connection.rootDepth()) {
      return RootBackground(xcb, *pixmap, 0, 0, false);
    }
  }
  return std::nullopt;
}

// The window bypasses the window manager and lies below every other window, so nothing on screen
// changes: where the window shows at all, it shows the root's background, as the root would.
std::optional<RootBackground> RootBackground::painted(const X11Connection& connection, const PixelRect& rect) {
  if (!connection.extensions().composite || rect.isEmpty()) return std::nullopt;
  xcb_connection_t* xcb = connection.xcb();
  const xcb_window_t window = xcb_generate_id(xcb);
  const std::uint32_t attributes[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
  const auto made = xcb_create_window_checked(
      xcb, XCB_COPY_FROM_PARENT, window, connection.root(), static_cast<std::int16_t>(rect.x),
      static_cast<std::int16_t>(rect.y), static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height),
      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, attributes);
  const std::uint32_t below = XCB_STACK_MODE_BELOW;
  xcb_configure_window(xcb, window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
  // Mapping paints the background into the pixels kept for the window before the next request runs.
  xcb_map_window(xcb, window);
  const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
  const auto named = xcb_composite_name_window_pixmap_checked(xcb, window, pixmap);
  // The named pixmap outlives the window.
  xcb_destroy_window(xcb, window);
  xcb_generic_error_t* notMade = xcb_request_check(xcb, made);
  xcb_generic_error_t* notNamed = xcb_request_check(xcb, named);
  const bool failed = notMade != nullptr || notNamed != nullptr;
  std::free(notMade);
  std::free(notNamed);
  if (failed) return std::nullopt;
  return RootBackground(xcb, pixmap, rect.x, rect.y, true);
}

}  // namespace quorvel
