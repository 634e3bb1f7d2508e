/*
 * Tells whether given windows lie over an area of the root, and paints that area without them onto
 * a pixmap in the server through the Render and Composite extensions. Both entry points ask the
 * server for the window list anew, so nothing is remembered between calls. Painting goes from
 * black to the published background to the windows, and the caller's DrawablePixels then reads the
 * finished pixmap. Picture and Pixmap tie server objects to scopes, so an early return gives back
 * what was made. A window that cannot be drawn is skipped and does not fail the picture.
 */
#include "ProductServices/X11/DisplayComposition.h"

#include <xcb/composite.h>
#include <xcb/render.h>

#include <algorithm>
#include <optional>

#include "ProductServices/X11/Xcb.h"

namespace quorvel::DisplayComposition {
namespace {

struct Placed {
  xcb_window_t window = 0;
  xcb_visualid_t visual = 0;
  PixelRect rect;
};

// Edges that only touch do not count: with a at x 0 and width 100, b at x 100 fails b.x < a.x +
// a.width, as 100 < 100 is false.
bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The root's mapped children from the bottom up, with their rectangles, border included.
std::vector<Placed> mappedTopLevels(const X11Connection& connection) {
  xcb_connection_t* xcb = connection.xcb();
  const auto tree =
      Xcb::answer<xcb_query_tree_reply_t>(xcb, xcb_query_tree(xcb, connection.root()), xcb_query_tree_reply);
  if (!tree.reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.reply.get());
  const int count = xcb_query_tree_children_length(tree.reply.get());
  // All questions go out before the first answer is awaited, so the whole list costs about one
  // round trip and not two for each window.
  std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
  std::vector<xcb_get_geometry_cookie_t> geometryCookies;
  for (int index = 0; index < count; ++index) {
    attributeCookies.push_back(xcb_get_window_attributes(xcb, children[index]));
    geometryCookies.push_back(xcb_get_geometry(xcb, children[index]));
  }
  std::vector<Placed> placed;
  for (int index = 0; index < count; ++index) {
    const auto attributes = Xcb::answer<xcb_get_window_attributes_reply_t>(xcb, attributeCookies[index],
                                                                           xcb_get_window_attributes_reply);
    const auto geometry = Xcb::answer<xcb_get_geometry_reply_t>(xcb, geometryCookies[index], xcb_get_geometry_reply);
    // A window can vanish between the tree's answer and these, which leaves a reply empty.
    // Input-only windows are left out because they have no pixels to draw.
    if (!attributes.reply || !geometry.reply || attributes.reply->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes.reply->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
      continue;
    }
    const auto& g = *geometry.reply;
    // X gives the position of the border's outer corner but the size without the border: a width
    // of 100 with a border of 2 takes up 104. The pixmap named for a window includes the border
    // too, so this rectangle fits it.
    placed.push_back({children[index], attributes.reply->visual,
                      {g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width}});
  }
  return placed;
}

// The lookups walk the reply without testing it, so the caller must make sure it is there first.
struct Formats {
  Xcb::Reply<xcb_render_query_pict_formats_reply_t> reply;

  std::optional<xcb_render_pictformat_t> ofVisual(xcb_visualid_t visual) const {
    for (auto screen = xcb_render_query_pict_formats_screens_iterator(reply.get()); screen.rem > 0;
         xcb_render_pictscreen_next(&screen)) {
      for (auto depth = xcb_render_pictscreen_depths_iterator(screen.data); depth.rem > 0;
           xcb_render_pictdepth_next(&depth)) {
        for (auto each = xcb_render_pictdepth_visuals_iterator(depth.data); each.rem > 0;
             xcb_render_pictvisual_next(&each)) {
          if (each.data->visual == visual) return each.data->format;
        }
      }
    }
    return std::nullopt;
  }

  // An unknown format counts as having no alpha, and its window is then copied as opaque.
  bool hasAlpha(xcb_render_pictformat_t format) const {
    for (auto each = xcb_render_query_pict_formats_formats_iterator(reply.get()); each.rem > 0;
         xcb_render_pictforminfo_next(&each)) {
      if (each.data->id == format) return each.data->direct.alpha_mask != 0;
    }
    return false;
  }
};

// A picture over a drawable, released with it.
class Picture {
 public:
  Picture(xcb_connection_t* xcb, xcb_drawable_t drawable, xcb_render_pictformat_t format) : xcb_(xcb) {
    id_ = xcb_generate_id(xcb);
    const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    // The checked request waits for the server's verdict. An id of 0 marks a picture that was not
    // made: callers test for it, and the destructor then frees nothing.
    if (xcb_generic_error_t* error = xcb_request_check(
            xcb, xcb_render_create_picture_checked(xcb, id_, drawable, format, XCB_RENDER_CP_SUBWINDOW_MODE, values))) {
      std::free(error);
      id_ = 0;
    }
  }
  ~Picture() {
    if (id_ != 0) xcb_render_free_picture(xcb_, id_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  xcb_render_picture_t id() const { return id_; }

 private:
  xcb_connection_t* xcb_;
  xcb_render_picture_t id_ = 0;
};

// Owns one pixmap id, to be filled by either makeFor or nameWindow, and only once: a second call
// would fail on the id already in use and clear made_, so the pixmap would never be freed.
class Pixmap {
 public:
  explicit Pixmap(xcb_connection_t* xcb) : xcb_(xcb), id_(xcb_generate_id(xcb)) {}
  ~Pixmap() {
    if (made_) xcb_free_pixmap(xcb_, id_);
  }
  Pixmap(const Pixmap&) = delete;
  Pixmap& operator=(const Pixmap&) = delete;

  bool makeFor(xcb_drawable_t root, std::uint8_t depth, const PixelRect& size) {
    made_ = check(xcb_create_pixmap_checked(xcb_, depth, id_, root, static_cast<std::uint16_t>(size.width),
                                            static_cast<std::uint16_t>(size.height)));
    return made_;
  }
  // The pixels the server keeps for a redirected window; fails for a window gone or unmapped since.
  bool nameWindow(xcb_window_t window) {
    made_ = check(xcb_composite_name_window_pixmap_checked(xcb_, window, id_));
    return made_;
  }
  xcb_pixmap_t id() const { return id_; }

 private:
  bool check(xcb_void_cookie_t cookie) {
    xcb_generic_error_t* error = xcb_request_check(xcb_, cookie);
    std::free(error);
    return error == nullptr;
  }

  xcb_connection_t* xcb_;
  xcb_pixmap_t id_;
  bool made_ = false;
};

}  // namespace

bool isCovered(const X11Connection& connection, const PixelRect& area, const std::vector<std::uint32_t>& topLevels) {
  // Spares the server the questions when no window is to be left out.
  if (topLevels.empty()) return false;
  return std::ranges::any_of(mappedTopLevels(connection), [&](const Placed& each) {
    return std::ranges::find(topLevels, each.window) != topLevels.end() && overlaps(each.rect, area);
  });
}

Expected<PixelImage, std::uint8_t> without(const X11Connection& connection, DrawablePixels& reader,
                                           const PixelRect& area, const std::vector<std::uint32_t>& topLevels) {
  if (!connection.extensions().render || !connection.extensions().composite) return unexpected(std::uint8_t{0});
  xcb_connection_t* xcb = connection.xcb();
  const Formats formats{Xcb::answer<xcb_render_query_pict_formats_reply_t>(xcb, xcb_render_query_pict_formats(xcb),
                                                                          xcb_render_query_pict_formats_reply)
                            .reply};
  const auto rootFormat = formats.reply ? formats.ofVisual(connection.rootVisual()) : std::nullopt;
  if (!rootFormat) return unexpected(std::uint8_t{0});

  // The canvas has the root's depth and its picture the format of the root's visual, so its pixels
  // are laid out as those of the root.
  Pixmap canvas(xcb);
  if (!canvas.makeFor(connection.root(), connection.rootDepth(), area)) return unexpected(std::uint8_t{0});
  const Picture target(xcb, canvas.id(), *rootFormat);
  if (target.id() == 0) return unexpected(std::uint8_t{0});
  const auto width = static_cast<std::uint16_t>(area.width);
  const auto height = static_cast<std::uint16_t>(area.height);

  // The desktop background, when a desktop program publishes one; black otherwise.
  const auto background = Xcb::readCardinal(xcb, connection.root(), connection.atom("_XROOTPMAP_ID"), XCB_ATOM_PIXMAP);
  const xcb_rectangle_t whole{0, 0, width, height};
  // A new pixmap's contents are undefined, so it is filled with opaque black first. The black
  // stays wherever neither background nor window is drawn.
  xcb_render_fill_rectangles(xcb, XCB_RENDER_PICT_OP_SRC, target.id(), xcb_render_color_t{0, 0, 0, 0xFFFF}, 1, &whole);
  if (background) {
    const Picture source(xcb, *background, *rootFormat);
    // The property may name a pixmap that is gone or of another depth; no picture can be made of
    // it then, and the canvas stays black.
    if (source.id() != 0) {
      // The background is taken from the area's own offset: for an area at x 1920, its column 1920
      // lands in the canvas's column 0.
      xcb_render_composite(xcb, XCB_RENDER_PICT_OP_SRC, source.id(), XCB_NONE, target.id(),
                           static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y), 0, 0, 0, 0, width,
                           height);
    }
  }
  for (const Placed& each : mappedTopLevels(connection)) {
    if (std::ranges::find(topLevels, each.window) != topLevels.end() || !overlaps(each.rect, area)) continue;
    const auto format = formats.ofVisual(each.visual);
    if (!format) continue;
    // Both objects are released at the end of each turn. The server handles requests in order, so
    // the freeing comes after the drawing that uses them.
    Pixmap pixels(xcb);
    if (!pixels.nameWindow(each.window)) continue;
    const Picture source(xcb, pixels.id(), *format);
    if (source.id() == 0) continue;
    // OVER blends by alpha with what is already on the canvas, which is why the order from the
    // bottom up matters; SRC replaces it.
    const std::uint8_t op = formats.hasAlpha(*format) ? XCB_RENDER_PICT_OP_OVER : XCB_RENDER_PICT_OP_SRC;
    // The target position may be negative: a window at x 100 in an area at x 300 goes to -200, and
    // the server clips what falls outside the canvas.
    xcb_render_composite(xcb, op, source.id(), XCB_NONE, target.id(), 0, 0, 0, 0,
                         static_cast<std::int16_t>(each.rect.x - area.x), static_cast<std::int16_t>(each.rect.y - area.y),
                         static_cast<std::uint16_t>(each.rect.width), static_cast<std::uint16_t>(each.rect.height));
  }
  // The canvas has its own origin, so the read starts at 0, 0 and not at the area's place. The
  // reader must use this same connection, where the read is handled after the painting queued
  // before it.
  return reader.read(canvas.id(), PixelRect{0, 0, area.width, area.height});
}

}  // namespace quorvel::DisplayComposition
