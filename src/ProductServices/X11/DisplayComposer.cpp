#include "ProductServices/X11/DisplayComposer.h"

#include <xcb/composite.h>
#include <xcb/render.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "ProductServices/X11/RectangleCuts.h"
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

// Puts `place` (root pixels) of `from`, whose top-left pixel lies at `fromOrigin`, into `into`, whose
// top-left pixel lies at `intoOrigin`. The picture was just read and nobody else holds it yet, so it is
// written in place: asking for writable bytes would copy the shared memory it lies in.
void paste(PixelImage& into, const PixelRect& intoOrigin, const PixelImage& from, const PixelRect& fromOrigin,
           const PixelRect& place) {
  auto* target = const_cast<std::uint8_t*>(into.bgra.bytes().data());
  const std::uint8_t* source = from.bgra.bytes().data();
  const auto rowBytes = static_cast<std::size_t>(place.width * 4);
  for (std::int64_t row = 0; row < place.height; ++row) {
    std::memcpy(target + (place.y - intoOrigin.y + row) * into.bytesPerRow + (place.x - intoOrigin.x) * 4,
                source + (place.y - fromOrigin.y + row) * from.bytesPerRow + (place.x - fromOrigin.x) * 4, rowBytes);
  }
}

}  // namespace

// A picture over a drawable, released with it. Made in two steps, so that several can be asked for
// before any answer is awaited.
class DisplayComposer::Picture {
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

class DisplayComposer::Pixmap {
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

// A window's off-screen pixels and a picture of them. The server keeps drawing the window into the same
// pixels until the window is mapped anew or changes its size, which the events tell. The picture goes
// before its pixmap.
struct DisplayComposer::Named {
  Pixmap pixmap;
  Picture picture;

  explicit Named(xcb_connection_t* xcb) : pixmap(xcb), picture(xcb) {}
};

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

void DisplayComposer::follow(std::function<void()> catchUp) {
  xcb_connection_t* xcb = connection_->xcb();
  const auto attributes = Xcb::answer<xcb_get_window_attributes_reply_t>(
      xcb, xcb_get_window_attributes(xcb, connection_->root()), xcb_get_window_attributes_reply);
  const std::uint32_t mask = (attributes.reply ? attributes.reply->your_event_mask : 0) |
                             XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                             XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(xcb, connection_->root(), XCB_CW_EVENT_MASK, &mask);
  background_->follow();
  catchUp_ = std::move(catchUp);
  stale_ = true;
}

// A root child shown, hidden, moved, resized, restacked, made a child of another or gone changes where
// the windows lie or which pixels the server keeps for one.
void DisplayComposer::take(std::span<const std::uint8_t, 32> event) {
  background_->take(event);
  const std::uint32_t root = connection_->root();
  switch (event[0] & 0x7F) {
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
    case XCB_REPARENT_NOTIFY:
    case XCB_DESTROY_NOTIFY:
    case XCB_GRAVITY_NOTIFY:
      // Each names the window it was heard on first, in the same place.
      stale_ = stale_ || Xcb::event<xcb_destroy_notify_event_t>(event).event == root;
      break;
    default:
      break;
  }
}

// Their rectangles include the border.
const std::vector<DisplayComposer::Placed>& DisplayComposer::mappedTopLevels() {
  if (catchUp_) catchUp_();
  if (catchUp_ && !stale_) return mapped_;
  stale_ = false;
  named_.clear();
  mapped_.clear();
  const X11Connection& connection = *connection_;
  xcb_connection_t* xcb = connection.xcb();
  const auto tree =
      Xcb::answer<xcb_query_tree_reply_t>(xcb, xcb_query_tree(xcb, connection.root()), xcb_query_tree_reply);
  if (!tree.reply) {
    stale_ = true;
    return mapped_;
  }
  const xcb_window_t* children = xcb_query_tree_children(tree.reply.get());
  const int count = xcb_query_tree_children_length(tree.reply.get());
  std::vector<xcb_get_window_attributes_cookie_t> attributeCookies;
  std::vector<xcb_get_geometry_cookie_t> geometryCookies;
  for (int index = 0; index < count; ++index) {
    attributeCookies.push_back(xcb_get_window_attributes(xcb, children[index]));
    geometryCookies.push_back(xcb_get_geometry(xcb, children[index]));
  }
  for (int index = 0; index < count; ++index) {
    const auto attributes =
        Xcb::answer<xcb_get_window_attributes_reply_t>(xcb, attributeCookies[index], xcb_get_window_attributes_reply);
    const auto geometry = Xcb::answer<xcb_get_geometry_reply_t>(xcb, geometryCookies[index], xcb_get_geometry_reply);
    if (!attributes.reply || !geometry.reply || attributes.reply->map_state != XCB_MAP_STATE_VIEWABLE ||
        attributes.reply->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT) {
      continue;
    }
    const auto& g = *geometry.reply;
    mapped_.push_back({children[index],
                       attributes.reply->visual,
                       {g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width}});
  }
  return mapped_;
}

// The screen is read first: the windows' places are then known as they were when it was read, or later.
Expected<PixelImage, std::uint8_t> DisplayComposer::without(DrawablePixels& reader, const PixelRect& area,
                                                            const std::vector<std::uint32_t>& topLevels,
                                                            const std::vector<PixelRect>& gone) {
  drawnBeneath_.clear();
  auto screen = reader.read(connection_->root(), area);
  if (!screen || (topLevels.empty() && gone.empty())) return screen;
  const std::vector<Placed>& mapped = mappedTopLevels();
  const auto isLeftOut = [&](const Placed& each) {
    return std::ranges::find(topLevels, each.window) != topLevels.end();
  };
  std::vector<PixelRect> hidden;
  for (const Placed& each : mapped) {
    if (isLeftOut(each) && RectangleCuts::overlap(each.rect, area))
      hidden.push_back(RectangleCuts::intersection(each.rect, area));
  }
  for (const PixelRect& place : gone) {
    if (RectangleCuts::overlap(place, area)) hidden.push_back(RectangleCuts::intersection(place, area));
  }
  if (hidden.empty()) return screen;
  std::vector<PixelRect> places;
  for (const Placed& each : mapped) places.push_back(each.rect);
  std::vector<Placed> overlapping;
  for (const Placed& each : mapped) {
    const bool coversHidden =
        std::ranges::any_of(hidden, [&](const PixelRect& rect) { return RectangleCuts::overlap(each.rect, rect); });
    if (!isLeftOut(each) && coversHidden) overlapping.push_back(each);
  }
  PixelRect bounds = hidden.front();
  for (const PixelRect& rect : hidden) bounds = RectangleCuts::boundingBox(bounds, rect);
  const auto beneath = composed(area, bounds, hidden, overlapping, places);
  if (!beneath) return unexpected(beneath.error());
  for (const PixelRect& rect : hidden) paste(*screen, area, *beneath, bounds, rect);
  return screen;
}

std::uint32_t DisplayComposer::backgroundPicture(std::uint32_t pixmap, std::uint32_t format) {
  if (pixmap != backgroundPixmap_ || !backgroundPicture_) {
    backgroundPicture_ = std::make_unique<Picture>(connection_->xcb());
    backgroundPixmap_ = backgroundPicture_->make(pixmap, format) ? pixmap : 0;
  }
  return backgroundPicture_->id();
}

Expected<PixelImage, std::uint8_t> DisplayComposer::composed(const PixelRect& area, const PixelRect& bounds,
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
  // A canvas that holds the places is kept, so that a panel that shrinks or moves needs no new one.
  if (!canvas_ || canvas_->width < bounds.width || canvas_->height < bounds.height) {
    const std::int64_t width = std::max(bounds.width, canvas_ ? canvas_->width : 0);
    const std::int64_t height = std::max(bounds.height, canvas_ ? canvas_->height : 0);
    canvas_.reset();
    canvas_ = std::make_unique<Canvas>(connection, *rootFormat, width, height);
  }
  const xcb_render_picture_t target = canvas_->picture.id();
  if (target == 0) {
    canvas_.reset();
    return unexpected(std::uint8_t{0});
  }

  // The canvas's top-left pixel stands for the bounds' top-left pixel on the root.
  const auto atX = [&](std::int64_t rootX) { return static_cast<std::int16_t>(rootX - bounds.x); };
  const auto atY = [&](std::int64_t rootY) { return static_cast<std::int16_t>(rootY - bounds.y); };
  std::vector<xcb_rectangle_t> clip;
  for (const PixelRect& rect : hidden) {
    clip.push_back(
        {atX(rect.x), atY(rect.y), static_cast<std::uint16_t>(rect.width), static_cast<std::uint16_t>(rect.height)});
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
    const auto background = background_->under(area, mapped);
    // What the root drew before a painting is in it: the events that told of it are all queued by now.
    if (catchUp_) {
      catchUp_();
      background_->caughtUp();
    }
    if (background) {
      if (const xcb_render_picture_t source = backgroundPicture(background->pixmap, *rootFormat)) {
        xcb_render_composite(xcb, XCB_RENDER_PICT_OP_SRC, source, XCB_NONE, target,
                             static_cast<std::int16_t>(bounds.x - background->x),
                             static_cast<std::int16_t>(bounds.y - background->y), 0, 0, 0, 0,
                             static_cast<std::uint16_t>(bounds.width), static_cast<std::uint16_t>(bounds.height));
      }
    }
  }
  // The pixels of every window not named yet are named and wrapped first and checked together, in one
  // round trip; a window gone since the listing is simply not drawn.
  std::vector<std::uint32_t> asked;
  for (const Source& each : shown) {
    const xcb_window_t window = each.window.window;
    if (named_.contains(window)) continue;
    auto named = std::make_unique<Named>(xcb);
    named->pixmap.requestWindow(window);
    named->picture.request(named->pixmap.id(), each.format);
    named_.emplace(window, std::move(named));
    asked.push_back(window);
  }
  for (const std::uint32_t window : asked) {
    Named& named = *named_.at(window);
    const bool madePixmap = named.pixmap.confirm();
    if (!named.picture.confirm() || !madePixmap) named_.erase(window);
  }
  for (const Source& each : shown) {
    const auto named = named_.find(each.window.window);
    if (named == named_.end()) continue;
    drawnBeneath_.push_back(each.window.window);
    xcb_render_composite(xcb, each.hasAlpha ? XCB_RENDER_PICT_OP_OVER : XCB_RENDER_PICT_OP_SRC,
                         named->second->picture.id(), XCB_NONE, target, 0, 0, 0, 0, atX(each.window.rect.x),
                         atY(each.window.rect.y), static_cast<std::uint16_t>(each.window.rect.width),
                         static_cast<std::uint16_t>(each.window.rect.height));
  }
  // Unfollowed, a window's pixels may be others by the next composition.
  if (!catchUp_) named_.clear();
  // The canvas is kept for the next composition, which may hide other places.
  const std::uint32_t noClip = XCB_NONE;
  xcb_render_change_picture(xcb, target, XCB_RENDER_CP_CLIP_MASK, &noClip);
  if (!canvasReader_) canvasReader_ = std::make_unique<DrawablePixels>(connection_, 1);
  return canvasReader_->read(canvas_->pixmap.id(), PixelRect{0, 0, bounds.width, bounds.height});
}

}  // namespace quorvel
