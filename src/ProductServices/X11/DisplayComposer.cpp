#include "ProductServices/X11/DisplayComposer.h"

#include <xcb/composite.h>
#include <xcb/render.h>

#include <algorithm>
#include <optional>

#include "ProductServices/X11/RootBackground.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel {

struct DisplayComposer::Placed {
  xcb_window_t window = 0;
  xcb_visualid_t visual = 0;
  PixelRect rect;
};

namespace {

bool contains(const PixelRect& outer, const PixelRect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.width >= inner.x + inner.width &&
         outer.y + outer.height >= inner.y + inner.height;
}

bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
  const std::int64_t x = std::max(a.x, b.x);
  const std::int64_t y = std::max(a.y, b.y);
  return {x, y, std::min(a.maxX(), b.maxX()) - x, std::min(a.maxY(), b.maxY()) - y};
}

PixelRect boundingBox(const PixelRect& a, const PixelRect& b) {
  const std::int64_t x = std::min(a.x, b.x);
  const std::int64_t y = std::min(a.y, b.y);
  return {x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y};
}

// A picture over a drawable, released with it. Made in two steps, so that several can be asked for
// before any answer is awaited.
class Picture {
 public:
  explicit Picture(xcb_connection_t* xcb) : xcb_(xcb) {}
  ~Picture() {
    if (made_) xcb_render_free_picture(xcb_, id_);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  void request(xcb_drawable_t drawable, xcb_render_pictformat_t format) {
    id_ = xcb_generate_id(xcb_);
    const std::uint32_t values[] = {XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS};
    cookie_ = xcb_render_create_picture_checked(xcb_, id_, drawable, format, XCB_RENDER_CP_SUBWINDOW_MODE, values);
  }
  // Fails for a drawable gone since it was named.
  bool confirm() {
    xcb_generic_error_t* error = xcb_request_check(xcb_, cookie_);
    std::free(error);
    made_ = error == nullptr;
    return made_;
  }
  bool make(xcb_drawable_t drawable, xcb_render_pictformat_t format) {
    request(drawable, format);
    return confirm();
  }
  xcb_render_picture_t id() const { return made_ ? id_ : 0; }

 private:
  xcb_connection_t* xcb_;
  xcb_render_picture_t id_ = 0;
  xcb_void_cookie_t cookie_{};
  bool made_ = false;
};

class Pixmap {
 public:
  explicit Pixmap(xcb_connection_t* xcb) : xcb_(xcb), id_(xcb_generate_id(xcb)) {}
  ~Pixmap() {
    if (made_) xcb_free_pixmap(xcb_, id_);
  }
  Pixmap(const Pixmap&) = delete;
  Pixmap& operator=(const Pixmap&) = delete;

  bool makeFor(xcb_drawable_t root, std::uint8_t depth, const PixelRect& size) {
    cookie_ = xcb_create_pixmap_checked(xcb_, depth, id_, root, static_cast<std::uint16_t>(size.width),
                                        static_cast<std::uint16_t>(size.height));
    return confirm();
  }
  // The pixels the server keeps for a redirected window; fails for a window gone or unmapped since.
  void requestWindow(xcb_window_t window) { cookie_ = xcb_composite_name_window_pixmap_checked(xcb_, window, id_); }
  bool confirm() {
    xcb_generic_error_t* error = xcb_request_check(xcb_, cookie_);
    std::free(error);
    made_ = error == nullptr;
    return made_;
  }
  xcb_pixmap_t id() const { return id_; }

 private:
  xcb_connection_t* xcb_;
  xcb_pixmap_t id_;
  xcb_void_cookie_t cookie_{};
  bool made_ = false;
};

}  // namespace

struct DisplayComposer::Formats {
  XcbReply<xcb_render_query_pict_formats_reply_t> reply;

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

  bool hasAlpha(xcb_render_pictformat_t format) const {
    for (auto each = xcb_render_query_pict_formats_formats_iterator(reply.get()); each.rem > 0;
         xcb_render_pictforminfo_next(&each)) {
      if (each.data->id == format) return each.data->direct.alpha_mask != 0;
    }
    return false;
  }
};

struct DisplayComposer::Canvas {
  Pixmap pixmap;
  Picture picture;
  std::int64_t width;
  std::int64_t height;

  Canvas(const X11Connection& connection, xcb_render_pictformat_t format, std::int64_t width, std::int64_t height)
      : pixmap(connection.xcb()), picture(connection.xcb()), width(width), height(height) {
    if (pixmap.makeFor(connection.root(), connection.rootDepth(), {0, 0, width, height})) {
      picture.make(pixmap.id(), format);
    }
  }
};

DisplayComposer::DisplayComposer(std::shared_ptr<X11Connection> connection)
    : connection_(std::move(connection)), background_(std::make_unique<RootBackground>(connection_)) {}

DisplayComposer::~DisplayComposer() = default;

// Their rectangles include the border.
std::vector<DisplayComposer::Placed> DisplayComposer::mappedTopLevels() const {
  const X11Connection& connection = *connection_;
  xcb_connection_t* xcb = connection.xcb();
  const auto tree =
      Xcb::answer<xcb_query_tree_reply_t>(xcb, xcb_query_tree(xcb, connection.root()), xcb_query_tree_reply);
  if (!tree.reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.reply.get());
  const int count = xcb_query_tree_children_length(tree.reply.get());
  std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
  std::vector<xcb_get_geometry_cookie_t> geometryCookies;
  for (int index = 0; index < count; ++index) {
    attributeCookies.push_back(xcb_get_window_attributes(xcb, children[index]));
    geometryCookies.push_back(xcb_get_geometry(xcb, children[index]));
  }
  std::vector<Placed> placed;
  for (int index = 0; index < count; ++index) {
    const auto attributes =
        Xcb::answer<xcb_get_window_attributes_reply_t>(xcb, attributeCookies[index], xcb_get_window_attributes_reply);
    const auto geometry = Xcb::answer<xcb_get_geometry_reply_t>(xcb, geometryCookies[index], xcb_get_geometry_reply);
    if (!attributes.reply || !geometry.reply || attributes.reply->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes.reply->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
      continue;
    }
    const auto& g = *geometry.reply;
    placed.push_back({children[index],
                      attributes.reply->visual,
                      {g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width}});
  }
  return placed;
}

Expected<PixelImage, std::uint8_t> DisplayComposer::without(DrawablePixels& reader, const PixelRect& area,
                                                            const std::vector<std::uint32_t>& topLevels) {
  drawnBeneath_.clear();
  const std::vector<Placed> mapped = topLevels.empty() ? std::vector<Placed>{} : mappedTopLevels();
  const auto isLeftOut = [&](const Placed& each) {
    return std::ranges::find(topLevels, each.window) != topLevels.end();
  };
  std::vector<PixelRect> places;
  for (const Placed& each : mapped) places.push_back(each.rect);
  std::vector<PixelRect> hidden;
  for (const Placed& each : mapped) {
    if (isLeftOut(each) && overlaps(each.rect, area)) hidden.push_back(intersection(each.rect, area));
  }
  if (hidden.empty()) return reader.read(connection_->root(), area);
  std::vector<Placed> overlapping;
  for (const Placed& each : mapped) {
    const bool coversHidden =
        std::ranges::any_of(hidden, [&](const PixelRect& rect) { return overlaps(each.rect, rect); });
    if (!isLeftOut(each) && coversHidden) overlapping.push_back(each);
  }
  return composed(reader, area, hidden, overlapping, places);
}

Expected<PixelImage, std::uint8_t> DisplayComposer::composed(DrawablePixels& reader, const PixelRect& area,
                                                             const std::vector<PixelRect>& hidden,
                                                             const std::vector<Placed>& overlapping,
                                                             const std::vector<PixelRect>& mapped) {
  const X11Connection& connection = *connection_;
  if (!connection.extensions().render || !connection.extensions().composite) return unexpected(std::uint8_t{0});
  xcb_connection_t* xcb = connection.xcb();
  if (!formats_) {
    formats_ = std::make_unique<Formats>(
        Formats{Xcb::answer<xcb_render_query_pict_formats_reply_t>(xcb, xcb_render_query_pict_formats(xcb),
                                                                   xcb_render_query_pict_formats_reply)
                    .reply});
  }
  const Formats& formats = *formats_;
  const auto rootFormat = formats.reply ? formats.ofVisual(connection.rootVisual()) : std::nullopt;
  if (!rootFormat) return unexpected(std::uint8_t{0});
  if (!canvas_ || canvas_->width != area.width || canvas_->height != area.height) {
    canvas_.reset();
    canvas_ = std::make_unique<Canvas>(connection, *rootFormat, area.width, area.height);
  }
  const xcb_render_picture_t target = canvas_->picture.id();
  if (target == 0) {
    canvas_.reset();
    return unexpected(std::uint8_t{0});
  }

  // The screen as it shows, then, only where our windows hide it, what lies beneath them.
  Picture screen(xcb);
  if (!screen.make(connection.root(), *rootFormat)) return unexpected(std::uint8_t{0});
  xcb_render_composite(xcb, XCB_RENDER_PICT_OP_SRC, screen.id(), XCB_NONE, target, static_cast<std::int16_t>(area.x),
                       static_cast<std::int16_t>(area.y), 0, 0, 0, 0, static_cast<std::uint16_t>(area.width),
                       static_cast<std::uint16_t>(area.height));
  std::vector<xcb_rectangle_t> clip;
  PixelRect bounds = hidden.front();
  for (const PixelRect& rect : hidden) {
    clip.push_back({static_cast<std::int16_t>(rect.x - area.x), static_cast<std::int16_t>(rect.y - area.y),
                    static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height)});
    bounds = boundingBox(bounds, rect);
  }
  xcb_render_set_picture_clip_rectangles(xcb, target, 0, 0, static_cast<std::uint32_t>(clip.size()), clip.data());

  // Windows below an opaque one that covers all that is hidden need not be drawn, nor the background.
  struct Source {
    Placed window;
    xcb_render_pictformat_t format;
    bool hasAlpha;
  };
  std::vector<Source> shown;
  for (const Placed& each : overlapping) {
    const auto format = formats.ofVisual(each.visual);
    if (!format) continue;
    const bool hasAlpha = formats.hasAlpha(*format);
    if (!hasAlpha && contains(each.rect, bounds)) shown.clear();
    shown.push_back({each, *format, hasAlpha});
  }
  if (shown.empty() || shown.front().hasAlpha || !contains(shown.front().window.rect, bounds)) {
    // Black where not even the server can tell the background.
    xcb_render_fill_rectangles(xcb, XCB_RENDER_PICT_OP_SRC, target, xcb_render_color_t{0, 0, 0, 0xFFFF},
                               static_cast<std::uint32_t>(clip.size()), clip.data());
    if (const auto background = background_->under(area, mapped)) {
      Picture source(xcb);
      if (source.make(background->pixmap, *rootFormat)) {
        xcb_render_composite(xcb, XCB_RENDER_PICT_OP_SRC, source.id(), XCB_NONE, target,
                             static_cast<std::int16_t>(bounds.x - background->x),
                             static_cast<std::int16_t>(bounds.y - background->y), 0, 0,
                             static_cast<std::int16_t>(bounds.x - area.x), static_cast<std::int16_t>(bounds.y - area.y),
                             static_cast<std::uint16_t>(bounds.width), static_cast<std::uint16_t>(bounds.height));
      }
    }
  }
  // Every window's pixels are named and wrapped first and checked together, in one round trip; a
  // window gone since the listing is simply not drawn.
  std::vector<std::unique_ptr<Pixmap>> pixmaps;
  std::vector<std::unique_ptr<Picture>> pictures;
  for (const Source& each : shown) {
    pixmaps.push_back(std::make_unique<Pixmap>(xcb));
    pictures.push_back(std::make_unique<Picture>(xcb));
    pixmaps.back()->requestWindow(each.window.window);
    pictures.back()->request(pixmaps.back()->id(), each.format);
  }
  for (std::size_t index = 0; index < shown.size(); ++index) {
    const bool named = pixmaps[index]->confirm();
    if (!pictures[index]->confirm() || !named) continue;
    const Source& each = shown[index];
    drawnBeneath_.push_back(each.window.window);
    xcb_render_composite(xcb, each.hasAlpha ? XCB_RENDER_PICT_OP_OVER : XCB_RENDER_PICT_OP_SRC, pictures[index]->id(),
                         XCB_NONE, target, 0, 0, 0, 0, static_cast<std::int16_t>(each.window.rect.x - area.x),
                         static_cast<std::int16_t>(each.window.rect.y - area.y),
                         static_cast<std::uint16_t>(each.window.rect.width),
                         static_cast<std::uint16_t>(each.window.rect.height));
  }
  // Pictures go before their pixmaps.
  pictures.clear();
  // The canvas is kept for the next composition, which may hide other places.
  const std::uint32_t noClip = XCB_NONE;
  xcb_render_change_picture(xcb, target, XCB_RENDER_CP_CLIP_MASK, &noClip);
  return reader.read(canvas_->pixmap.id(), PixelRect{0, 0, area.width, area.height});
}

}  // namespace quorvel
