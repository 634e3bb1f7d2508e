#include "ProductServices/X11/RootBackground.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/xfixes.h>

#include <algorithm>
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

// Whether the windows' places together hold all of `drawn`: the root's own drawing shows only where no
// window lies. The parts of `drawn` that the first window reaching into it leaves are looked at with the
// windows after it, since none before reaches into them.
bool drawingCoveredBy(const PixelRect& drawn, std::span<const PixelRect> windows) {
  if (drawn.isEmpty()) return true;
  const auto first = std::ranges::find_if(windows, [&](const PixelRect& window) {
    return window.x < drawn.maxX() && drawn.x < window.maxX() && window.y < drawn.maxY() && drawn.y < window.maxY();
  });
  if (first == windows.end()) return false;
  const PixelRect& window = *first;
  const std::span<const PixelRect> later(first + 1, windows.end());
  const std::int64_t top = std::max(drawn.y, window.y);
  const std::int64_t bottom = std::min(drawn.maxY(), window.maxY());
  const std::array<PixelRect, 4> left{{
      {drawn.x, drawn.y, drawn.width, top - drawn.y},
      {drawn.x, bottom, drawn.width, drawn.maxY() - bottom},
      {drawn.x, top, window.x - drawn.x, bottom - top},
      {window.maxX(), top, drawn.maxX() - window.maxX(), bottom - top},
  }};
  return std::ranges::all_of(left, [&](const PixelRect& part) { return drawingCoveredBy(part, later); });
}

// So many rectangles of the root's drawing between two looks are not kept: the kept background is then
// painted anew.
constexpr std::size_t drawingKept = 1024;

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

void RootBackground::follow() {
  xcb_connection_t* xcb = connection_->xcb();
  follows_ = true;
  if (const auto* damage = xcb_get_extension_data(xcb, &xcb_damage_id); damage != nullptr && damage->present) {
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
  }
  if (!connection_->extensions().xfixes) return;
  selectionEvent_ = xcb_get_extension_data(xcb, &xcb_xfixes_id)->first_event + XCB_XFIXES_SELECTION_NOTIFY;
  managerSelection_ = connection_->atom(CompositingManager::selectionName(connection_->screenNumber()));
  xcb_xfixes_select_selection_input(xcb, connection_->root(), managerSelection_,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
}

void RootBackground::take(std::span<const std::uint8_t, 32> event) {
  if (!follows_) return;
  const std::uint32_t root = connection_->root();
  const std::uint8_t type = event[0] & 0x7F;
  if (type == XCB_PROPERTY_NOTIFY) {
    const auto changed = Xcb::event<xcb_property_notify_event_t>(event);
    if (changed.window == root &&
        (changed.atom == connection_->atom("_XROOTPMAP_ID") || changed.atom == connection_->atom("ESETROOT_PMAP_ID"))) {
      published_.reset();
    }
  } else if (type == XCB_CONFIGURE_NOTIFY) {
    if (Xcb::event<xcb_configure_notify_event_t>(event).window == root) drawnOver_ = true;
  } else if (damage_ != 0 && type == damageEvent_) {
    const auto drawn = Xcb::event<xcb_damage_notify_event_t>(event);
    if (drawn.damage != damage_) return;
    // An event carries the number of the last request the server had run before it.
    if (paintedAt_ && static_cast<std::int16_t>(drawn.sequence - *paintedAt_) < 0) return;
    if (drawnSince_.size() < drawingKept) {
      drawnSince_.push_back({drawn.area.x, drawn.area.y, drawn.area.width, drawn.area.height});
    } else {
      drawnOver_ = true;
    }
  } else if (selectionEvent_ != 0 && type == selectionEvent_) {
    const auto owned = Xcb::event<xcb_xfixes_selection_notify_event_t>(event);
    if (owned.selection != managerSelection_) return;
    managerRuns_ = owned.subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER && owned.owner != XCB_NONE;
  }
}

void RootBackground::caughtUp() { paintedAt_.reset(); }

std::optional<RootBackground::Pixels> RootBackground::under(const PixelRect& area,
                                                            const std::vector<PixelRect>& windows) {
  shown_.reset();
  if (auto background = published()) {
    forget();
    return background;
  }
  if (managerRuns()) {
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

// An owner of the selection may have gone since it was asked for, unheard of until its events come:
// the answer is then that of the moment the last event was sent, as when asked.
bool RootBackground::managerRuns() {
  if (selectionEvent_ != 0 && managerRuns_) return *managerRuns_;
  const bool runs = CompositingManager::runs(
      connection_->xcb(), connection_->atom(CompositingManager::selectionName(connection_->screenNumber())));
  if (selectionEvent_ != 0) managerRuns_ = runs;
  return runs;
}

std::optional<RootBackground::Pixels> RootBackground::published() {
  if (follows_ && published_) return *published_;
  auto found = lookUpPublished();
  if (follows_) published_ = found;
  return found;
}

// A published pixmap may be gone since, or of another depth than the root's; it is then not used.
std::optional<RootBackground::Pixels> RootBackground::lookUpPublished() const {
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
  // Followed, every rectangle the root draws is told; else only that it drew, and the server is asked where.
  const auto made =
      xcb_damage_create_checked(xcb, damage_, connection_->root(),
                                follows_ ? XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES : XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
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
  if (follows_) {
    const bool current = !drawnOver_ && std::ranges::all_of(drawnSince_, [&](const PixelRect& drawn) {
      return drawingCoveredBy(drawn, windows);
    });
    drawnSince_.clear();
    drawnOver_ = false;
    // The events told where; the server's own record is only kept from growing.
    xcb_damage_subtract(xcb, damage_, XCB_NONE, XCB_NONE);
    return current;
  }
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
  if (watched) {
    paintedAt_ = static_cast<std::uint16_t>(xcb_damage_subtract(xcb, damage_, XCB_NONE, XCB_NONE).sequence);
  }
  drawnSince_.clear();
  drawnOver_ = false;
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
