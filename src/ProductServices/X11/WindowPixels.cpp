/*
 * Reads a window's pixels from the server and tells where on the root they lie. area() and read()
 * both begin with source(), which asks for the top-level's present geometry, and cut the client's
 * shadow off in the same way. Rectangles are counted from the corner of what is read until read()
 * shifts its result to root pixels.
 */
#include "ProductServices/X11/WindowPixels.h"

#include <xcb/composite.h>

#include "ProductServices/X11/StraightAlpha.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel::WindowPixels {
namespace {

// The part of the top-level that the client's own shadow leaves, when the client draws one
// (_GTK_FRAME_EXTENTS: left, right, top, bottom); the whole top-level otherwise.
PixelRect withoutShadow(const X11Connection& connection, const ContentWindow& window, const PixelRect& whole) {
  xcb_connection_t* xcb = connection.xcb();
  const auto extents =
      Xcb::readProperty(xcb, window.id.rawValue, connection.atom("_GTK_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
  const auto sides = extents ? extents->longs() : std::vector<std::uint32_t>{};
  // Without exactly four sides, nothing is cut off.
  if (sides.size() != 4) return whole;
  const auto geometry =
      Xcb::answer<xcb_get_geometry_reply_t>(xcb, xcb_get_geometry(xcb, window.id.rawValue), xcb_get_geometry_reply);
  const auto offset = Xcb::answer<xcb_translate_coordinates_reply_t>(
      xcb, xcb_translate_coordinates(xcb, window.id.rawValue, window.topLevel, 0, 0), xcb_translate_coordinates_reply);
  if (!geometry.reply || !offset.reply) return whole;
  // With sides 10, 10, 5 and 15, a client of 820 by 620 at the top-level's corner leaves {10, 5,
  // 800, 600}. In 64 bits, sides too large for the window give a negative size instead of wrapping
  // round.
  const PixelRect inner{offset.reply->dst_x + std::int64_t{sides[0]}, offset.reply->dst_y + std::int64_t{sides[2]},
                        geometry.reply->width - std::int64_t{sides[0]} - sides[1],
                        geometry.reply->height - std::int64_t{sides[2]} - sides[3]};
  // The client writes the sides itself, so a result that is empty or reaches outside the top-level
  // is dropped.
  const bool inside = inner.width > 0 && inner.height > 0 && inner.x >= 0 && inner.y >= 0 &&
                      inner.x + inner.width <= whole.width && inner.y + inner.height <= whole.height;
  return inside ? inner : whole;
}

// The top-level as it is now, which may have moved or changed size since the listing. With the
// composite extension the server's own copy is read, border, covered parts and all; without it only
// what shows, inside the border.
struct Source {
  PixelRect whole;
  PixelRect place;
  bool hasAlpha = false;
};

Expected<Source, std::uint8_t> source(const X11Connection& connection, const ContentWindow& window) {
  xcb_connection_t* xcb = connection.xcb();
  const auto geometry =
      Xcb::answer<xcb_get_geometry_reply_t>(xcb, xcb_get_geometry(xcb, window.topLevel), xcb_get_geometry_reply);
  if (!geometry.reply) return unexpected(geometry.errorCode);
  const auto& now = *geometry.reply;
  if (connection.extensions().composite) {
    // X counts a window's size without its border but its position from the border's outer corner:
    // 800 by 600 with a border of 2 gives 804 by 604 at the same x and y.
    const PixelRect whole{0, 0, now.width + 2 * now.border_width, now.height + 2 * now.border_width};
    return Source{whole, {now.x, now.y, whole.width, whole.height}, now.depth == 32};
  }
  // The window itself is read here, and its pixel (0, 0) lies inside the border.
  return Source{{0, 0, now.width, now.height},
                {now.x + now.border_width, now.y + now.border_width, now.width, now.height},
                now.depth == 32};
}

}  // namespace

Expected<PixelRect, std::uint8_t> area(const X11Connection& connection, const ContentWindow& window,
                                       bool includesShadow) {
  const auto found = source(connection, window);
  if (!found) return unexpected(found.error());
  return includesShadow ? found->whole : withoutShadow(connection, window, found->whole);
}

Expected<Read, std::uint8_t> read(const X11Connection& connection, DrawablePixels& reader, const ContentWindow& window,
                                  bool includesShadow) {
  xcb_connection_t* xcb = connection.xcb();
  const auto found = source(connection, window);
  if (!found) return unexpected(found.error());
  xcb_drawable_t drawable = window.topLevel;
  xcb_pixmap_t named = XCB_NONE;
  if (connection.extensions().composite) {
    // Named anew for each reading: the server gives a window a new pixmap when it is resized or
    // mapped again, and an old name would stay with the old pixels.
    named = xcb_generate_id(xcb);
    if (xcb_generic_error_t* error =
            xcb_request_check(xcb, xcb_composite_name_window_pixmap_checked(xcb, window.topLevel, named))) {
      const std::uint8_t code = error->error_code;
      // xcb leaves the error to its caller to free, so the code is copied out first.
      std::free(error);
      return unexpected(code);
    }
    drawable = named;
  }
  const PixelRect rect = includesShadow ? found->whole : withoutShadow(connection, window, found->whole);
  auto image = reader.read(drawable, rect);
  // Before the image is tested, so that a failed reading frees the name too.
  if (named != XCB_NONE) xcb_free_pixmap(xcb, named);
  if (!image) return unexpected(image.error());
  // At other depths the fourth byte is no alpha and must not divide the colours.
  if (found->hasAlpha) StraightAlpha::fromPremultiplied(image->bgra.mutableBytes());
  const PixelRect& place = found->place;
  // A top-level at (100, 50) whose cut begins at (10, 5) is reported at (110, 55).
  return Read{std::move(*image), found->hasAlpha, {place.x + rect.x, place.y + rect.y, rect.width, rect.height}};
}

}  // namespace quorvel::WindowPixels
