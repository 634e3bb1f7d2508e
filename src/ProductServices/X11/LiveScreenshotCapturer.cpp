#include "ProductServices/X11/LiveScreenshotCapturer.h"

#include <xcb/composite.h>

#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/Shots/LiveShotPicture.h"
#include "ProductServices/X11/CursorImage.h"
#include "ProductServices/X11/ScreenAccess.h"
#include "ProductServices/X11/StraightAlpha.h"
#include "ProductServices/X11/Xcb.h"
#include "QuorvelCore/Logging.h"

namespace quorvel {
namespace {

// The errors of a window that went away or was unmapped since the listing.
bool meansGone(std::uint8_t errorCode) {
  return errorCode == XCB_WINDOW || errorCode == XCB_DRAWABLE || errorCode == XCB_MATCH;
}

ScreenshotError fromListing(const WindowListingError& error) {
  if (error.kind == WindowListingError::Kind::screenRecordingNotAllowed) {
    return ScreenshotError::screenRecordingNotAllowed();
  }
  return ScreenshotError::failed(error.code);
}

// The part of the top-level that the client's own shadow leaves, when the client draws one
// (_GTK_FRAME_EXTENTS: left, right, top, bottom); the whole top-level otherwise.
PixelRect withoutShadow(const X11Connection& connection, const ContentWindow& window, const PixelRect& whole) {
  xcb_connection_t* xcb = connection.xcb();
  const auto extents =
      Xcb::readProperty(xcb, window.id.rawValue, connection.atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
  const auto sides = extents ? extents->longs() : std::vector<std::uint32_t>{};
  if (sides.size() != 4) return whole;
  const auto geometry =
      Xcb::answer<xcb_get_geometry_reply_t>(xcb, xcb_get_geometry(xcb, window.id.rawValue), xcb_get_geometry_reply);
  const auto offset = Xcb::answer<xcb_translate_coordinates_reply_t>(
      xcb, xcb_translate_coordinates(xcb, window.id.rawValue, window.topLevel, 0, 0), xcb_translate_coordinates_reply);
  if (!geometry.reply || !offset.reply) return whole;
  const PixelRect inner{offset.reply->dst_x + std::int64_t{sides[0]}, offset.reply->dst_y + std::int64_t{sides[2]},
                        geometry.reply->width - std::int64_t{sides[0]} - sides[1],
                        geometry.reply->height - std::int64_t{sides[2]} - sides[3]};
  const bool inside = inner.width > 0 && inner.height > 0 && inner.x >= 0 && inner.y >= 0 &&
                      inner.x + inner.width <= whole.width && inner.y + inner.height <= whole.height;
  return inside ? inner : whole;
}

}  // namespace

struct LiveScreenshotCapturer::Pixels {
  PixelImage image;
  bool hasAlpha = false;
};

LiveScreenshotCapturer::LiveScreenshotCapturer(std::shared_ptr<LiveWindowLister> lister)
    : lister_(std::move(lister)), reader_(lister_->connection()), composer_(lister_->connection()) {
  lister_->connection()->keepWindowPixels();
}

Task<Expected<CapturedShot, ScreenshotError>> LiveScreenshotCapturer::capture(ScreenshotRequest request) {
  co_return captureNow(request);
}

ScreenshotError LiveScreenshotCapturer::failure(std::uint8_t errorCode) const {
  const X11Connection& connection = *lister_->connection();
  if (meansGone(errorCode) && !connection.hasFailed()) return ScreenshotError::targetUnavailable();
  const std::int64_t code = connection.hasFailed() ? ScreenAccess::connectionError(connection) : errorCode;
  QuorvelCore::logger(ProductServicesModule::logCategory)->error("the screenshot failed: code {}", code);
  return ScreenshotError::failed(code);
}

Expected<CapturedShot, ScreenshotError> LiveScreenshotCapturer::captureNow(const ScreenshotRequest& request) {
  if (!ScreenAccess::isAllowed(lister_->connection().get()))
    return unexpected(ScreenshotError::screenRecordingNotAllowed());
  if (!lister_->content()) {
    if (auto listed = lister_->listContent(); !listed) return unexpected(fromListing(listed.error()));
  }
  // Looks in the last listing, then once more in a new one.
  const auto find = [this](auto lookup) -> Expected<decltype(lookup()), ScreenshotError> {
    if (auto found = lookup()) return found;
    if (auto listed = lister_->listContent(); !listed) return unexpected(fromListing(listed.error()));
    return lookup();
  };

  std::optional<std::string> appName;
  std::optional<std::string> title;
  double scale = 1;
  Expected<Pixels, ScreenshotError> pixels = unexpected(ScreenshotError::targetUnavailable());
  if (const auto* target = std::get_if<WindowTarget>(&request.target)) {
    const auto window = find([&] { return lister_->window(target->window); });
    if (!window) return unexpected(window.error());
    if (!*window) return unexpected(ScreenshotError::targetUnavailable());
    const auto& found = **window;
    appName = found.appName;
    title = found.title;
    if (auto content = lister_->content(); content && !content->displays.empty()) {
      scale = content->displays.front().description.pixelScale;
    }
    pixels = windowPixels(found, request);
  } else {
    const DisplayID id = std::holds_alternative<DisplayTarget>(request.target)
                             ? std::get<DisplayTarget>(request.target).display
                             : std::get<AreaTarget>(request.target).display;
    const auto display = find([&] { return lister_->display(id); });
    if (!display) return unexpected(display.error());
    if (!*display) return unexpected(ScreenshotError::targetUnavailable());
    const auto& found = **display;
    scale = found.description.pixelScale;
    PixelRect area = found.pixels;
    if (const auto* areaTarget = std::get_if<AreaTarget>(&request.target)) {
      const auto rounded = MonitorLayout::areaPixels(found, areaTarget->rect);
      if (!rounded) return unexpected(ScreenshotError::emptyArea());
      area = *rounded;
    }
    pixels = displayPixels(found, area, request);
  }
  if (!pixels) return unexpected(pixels.error());
  return CapturedShot{std::make_shared<LiveShotPicture>(std::move(pixels->image), pixels->hasAlpha, scale), scale,
                      std::chrono::system_clock::now(), appName, title};
}

Expected<LiveScreenshotCapturer::Pixels, ScreenshotError> LiveScreenshotCapturer::windowPixels(
    const ContentWindow& window, const ScreenshotRequest& request) {
  const X11Connection& connection = *lister_->connection();
  xcb_connection_t* xcb = connection.xcb();
  // The top-level as it is now, which may have moved or changed size since the listing.
  const auto geometry =
      Xcb::answer<xcb_get_geometry_reply_t>(xcb, xcb_get_geometry(xcb, window.topLevel), xcb_get_geometry_reply);
  if (!geometry.reply) return unexpected(failure(geometry.errorCode));
  const auto& now = *geometry.reply;
  // The server's own copy of the window, border, covered parts and all; without the extension only what
  // shows, inside the border.
  xcb_drawable_t source = window.topLevel;
  xcb_pixmap_t named = XCB_NONE;
  PixelRect whole{0, 0, now.width, now.height};
  PixelRect place{now.x + now.border_width, now.y + now.border_width, now.width, now.height};
  if (connection.extensions().composite) {
    named = xcb_generate_id(xcb);
    if (xcb_generic_error_t* error =
            xcb_request_check(xcb, xcb_composite_name_window_pixmap_checked(xcb, window.topLevel, named))) {
      const std::uint8_t code = error->error_code;
      std::free(error);
      return unexpected(failure(code));
    }
    source = named;
    whole = {0, 0, now.width + 2 * now.border_width, now.height + 2 * now.border_width};
    place = {now.x, now.y, whole.width, whole.height};
  }
  const PixelRect rect = request.includesWindowShadow ? whole : withoutShadow(connection, window, whole);
  const bool hasAlpha = now.depth == 32;
  auto image = reader_.read(source, rect);
  if (named != XCB_NONE) xcb_free_pixmap(xcb, named);
  if (!image) return unexpected(failure(image.error()));
  if (hasAlpha) StraightAlpha::fromPremultiplied(image->bgra.mutableBytes());
  if (request.showsCursor) {
    if (const auto cursor = CursorImage::current(connection)) {
      cursor->drawOver(*image, {place.x + rect.x, place.y + rect.y, rect.width, rect.height});
    }
  }
  return Pixels{std::move(*image), hasAlpha};
}

Expected<LiveScreenshotCapturer::Pixels, ScreenshotError> LiveScreenshotCapturer::displayPixels(
    const MonitorLayout::Display& display, const PixelRect& area, const ScreenshotRequest& request) {
  const auto filter = lister_->displayFilter(display);
  if (!filter) return unexpected(fromListing(filter.error()));
  const X11Connection& connection = *lister_->connection();
  auto image = composer_.without(reader_, area, filter->excludedTopLevels);
  if (!image) return unexpected(failure(image.error()));
  if (request.showsCursor) {
    if (const auto cursor = CursorImage::current(connection)) cursor->drawOver(*image, area);
  }
  return Pixels{std::move(*image), false};
}

}  // namespace quorvel
