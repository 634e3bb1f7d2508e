#include "ProductServices/X11/RootBackground.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/xfixes.h>

#include <array>
#include <string_view>

#include "ProductServices/X11/ShownDesktop.h"
#include "ProductServices/X11/Xcb.h"
#include "QuorvelCore/Desktop/CompositingManager.h"

namespace quorvel {
namespace {

bool backgroundCovers(const PixelRect& outer, const PixelRect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.maxX() >= inner.maxX() && outer.maxY() >= inner.maxY();
}

// A request's error, taken and freed; 0 when it went through.
std::uint8_t backgroundRefusal(xcb_connection_t* xcb, xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(xcb, cookie);
  const std::uint8_t code = error != nullptr ? error->error_code : 0;
  std::free(error);
  return code;
}

}  // namespace

RootBackground::RootBackground(std::shared_ptr<X11Connection> connection) : connection_(std::move(connection)) {}

RootBackground::~RootBackground() {
  xcb_connection_t* xcb = connection_->xcb();
  forget();
  if (damage_ != 0) xcb_damage_destroy(xcb, damage_);
  if (drawn_ != 0) xcb_xfixes_destroy_region(xcb, drawn_);
  if (children_ != 0) xcb_xfixes_destroy_region(xcb, children_);
}

std::optional<RootBackground::Pixels> RootBackground::under(const PixelRect& area,
                                                            const std::vector<PixelRect>& windows) {
  shown_.reset();
  if (auto background = published()) {
    forget();
    return background;
  }
  xcb_connection_t* xcb = connection_->xcb();
  if (CompositingManager::runs(xcb,
                               connection_->atom(CompositingManager::selectionName(connection_->screenNumber())))) {
    forget();
    shown_ = ShownDesktop::of(connection_->displayName());
    return shown_ ? std::optional(Pixels{shown_->pixmap(), 0, 0}) : std::nullopt;
  }
  if (pixmap_ != 0 && isCurrent(area, windows)) return Pixels{pixmap_, paintedArea_.x, paintedArea_.y};
  return painted(area);
}

void RootBackground::forget() {
  if (pixmap_ != 0) xcb_free_pixmap(connection_->xcb(), pixmap_);
  pixmap_ = 0;
}

// A published pixmap may be gone since, or of another depth than the root's; it is then not used.
std::optional<RootBackground::Pixels> RootBackground::published() const {
  const X11Connection& connection = *connection_;
  xcb_connection_t* xcb = connection.xcb();
  for (const std::string_view name : std::array<std::string_view, 2>{"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
    const auto pixmap = Xcb::readCardinal(xcb, connection.root(), connection.atom(name), XCB_ATOM_PIXMAP);
    if (!pixmap || *pixmap == XCB_NONE) continue;
    const auto geometry =
        Xcb::answer<xcb_get_geometry_reply_t>(xcb, xcb_get_geometry(xcb, *pixmap), xcb_get_geometry_reply);
    if (geometry.reply && geometry.reply->depth == connection.rootDepth()) return Pixels{*pixmap, 0, 0};
  }
  return std::nullopt;
}

bool RootBackground::watch() {
  if (canWatch_) return *canWatch_;
  xcb_connection_t* xcb = connection_->xcb();
  canWatch_ = false;
  if (!connection_->extensions().xfixes || !xcb_get_extension_data(xcb, &xcb_damage_id)->present) return false;
  const auto version = Xcb::answer<xcb_damage_query_version_reply_t>(
      xcb, xcb_damage_query_version(xcb, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
      xcb_damage_query_version_reply);
  if (!version.reply) return false;
  damage_ = xcb_generate_id(xcb);
  const auto made = xcb_damage_create_checked(xcb, damage_, connection_->root(), XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  drawn_ = xcb_generate_id(xcb);
  xcb_xfixes_create_region(xcb, drawn_, 0, nullptr);
  children_ = xcb_generate_id(xcb);
  xcb_xfixes_create_region(xcb, children_, 0, nullptr);
  if (backgroundRefusal(xcb, made) != 0) {
    damage_ = 0;
    return false;
  }
  canWatch_ = true;
  return true;
}

// The children's own pixels reach the root where they lie; what the root drew elsewhere is its own.
// A window gone since leaves drawing where it lay, which counts as the root's: one painting too many.
bool RootBackground::isCurrent(const PixelRect& area, const std::vector<PixelRect>& windows) {
  if (!backgroundCovers(paintedArea_, area) || !watch()) return false;
  xcb_connection_t* xcb = connection_->xcb();
  const auto rects = Xcb::rectangles(windows);
  xcb_xfixes_set_region(xcb, children_, static_cast<std::uint32_t>(rects.size()), rects.data());
  xcb_damage_subtract(xcb, damage_, XCB_NONE, drawn_);
  xcb_xfixes_subtract_region(xcb, drawn_, children_, drawn_);
  const auto root = xcb_get_geometry(xcb, connection_->root());
  const auto fetched = Xcb::answer<xcb_xfixes_fetch_region_reply_t>(xcb, xcb_xfixes_fetch_region(xcb, drawn_),
                                                                    xcb_xfixes_fetch_region_reply);
  const auto geometry = Xcb::answer<xcb_get_geometry_reply_t>(xcb, root, xcb_get_geometry_reply);
  if (!fetched.reply || !geometry.reply) return false;
  const bool sameSize = geometry.reply->width == rootWidth_ && geometry.reply->height == rootHeight_;
  return sameSize && xcb_xfixes_fetch_region_rectangles_length(fetched.reply.get()) == 0;
}

// The window bypasses the window manager and lies below every other window. It is kept off the screen
// (redirected for us alone), so that neither its showing nor its going damages the root: a recording
// would take that for a change.
std::optional<RootBackground::Pixels> RootBackground::painted(const PixelRect& area) {
  forget();
  const X11Connection& connection = *connection_;
  if (!connection.extensions().composite || area.isEmpty()) return std::nullopt;
  xcb_connection_t* xcb = connection.xcb();
  const bool watched = watch();
  const xcb_window_t window = xcb_generate_id(xcb);
  const std::uint32_t attributes[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
  const auto made =
      xcb_create_window_checked(xcb, XCB_COPY_FROM_PARENT, window, connection.root(), static_cast<std::int16_t>(area.x),
                                static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                                static_cast<std::uint16_t>(area.height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                                XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, attributes);
  const auto offScreen = xcb_composite_redirect_window_checked(xcb, window, XCB_COMPOSITE_REDIRECT_MANUAL);
  const std::uint32_t below = XCB_STACK_MODE_BELOW;
  xcb_configure_window(xcb, window, XCB_CONFIG_WINDOW_STACK_MODE, &below);
  // Mapping paints the background into the pixels kept for the window before the next request runs.
  xcb_map_window(xcb, window);
  const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
  const auto named = xcb_composite_name_window_pixmap_checked(xcb, window, pixmap);
  // The named pixmap outlives the window.
  xcb_destroy_window(xcb, window);
  // The root's drawing until now is in the pixels painted, our window's showing included.
  if (watched) xcb_damage_subtract(xcb, damage_, XCB_NONE, XCB_NONE);
  const auto root = xcb_get_geometry(xcb, connection.root());
  const bool failed = backgroundRefusal(xcb, made) != 0 || backgroundRefusal(xcb, named) != 0;
  backgroundRefusal(xcb, offScreen);
  const auto geometry = Xcb::answer<xcb_get_geometry_reply_t>(xcb, root, xcb_get_geometry_reply);
  if (failed) return std::nullopt;
  pixmap_ = pixmap;
  paintedArea_ = area;
  rootWidth_ = geometry.reply ? geometry.reply->width : 0;
  rootHeight_ = geometry.reply ? geometry.reply->height : 0;
  return Pixels{pixmap_, area.x, area.y};
}

}  // namespace quorvel
