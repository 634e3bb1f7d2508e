/*
 * Keeps a copy of the root's pixels in a pixmap on the server and registers it by display name for
 * readers elsewhere in the process. A keeping takes two calls: take() copies the screen aside, and
 * keepTaken() moves it into the pixmap. `places_` carries the clip from one call to the other, so
 * lookAt(), which overwrites it, must not come between them. `seen_` gathers all that was kept; it
 * tells fillUnseenWith() what to leave alone and lookAt() where a comparison means something.
 */
#include "ProductServices/X11/ShownDesktop.h"

#include <xcb/xfixes.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "ProductServices/X11/Xcb.h"

namespace quorvel {
namespace {

std::mutex shownDesktopsLock;
// Weak, so that the registry keeps no desktop alive: its pixmap goes with the last holder. The
// lock above guards every access to the map.
std::map<std::string, std::weak_ptr<ShownDesktop>, std::less<>> shownDesktops;

// The smallest rectangle around all of them: {0, 0, 10, 10} and {20, 5, 10, 10} give {0, 0, 30,
// 15}. It reads front(), so the list must not be empty; take() checks that first.
PixelRect shownBounds(const std::vector<PixelRect>& rects) {
  std::int64_t left = rects.front().x;
  std::int64_t top = rects.front().y;
  std::int64_t right = rects.front().maxX();
  std::int64_t bottom = rects.front().maxY();
  for (const PixelRect& each : rects) {
    left = std::min(left, each.x);
    top = std::min(top, each.y);
    right = std::max(right, each.maxX());
    bottom = std::max(bottom, each.maxY());
  }
  return {left, top, right - left, bottom - top};
}

}  // namespace

std::shared_ptr<ShownDesktop> ShownDesktop::make(std::shared_ptr<X11Connection> connection, std::int64_t width,
                                                 std::int64_t height) {
  // All the clipping here is done with XFixes regions, and X refuses a pixmap without width or
  // height.
  if (!connection->extensions().xfixes || width < 1 || height < 1) return nullptr;
  // Copied before the connection is moved from below.
  const std::string display = connection->displayName();
  std::shared_ptr<ShownDesktop> made(new ShownDesktop(std::move(connection), width, height));
  const std::lock_guard held(shownDesktopsLock);
  // Takes the place of an earlier desktop of the same display, which stays valid for those who
  // still hold it but is no longer found.
  shownDesktops[display] = made;
  return made;
}

std::shared_ptr<const ShownDesktop> ShownDesktop::of(const std::string& displayName) {
  const std::lock_guard held(shownDesktopsLock);
  const auto found = shownDesktops.find(displayName);
  // An entry can outlive its desktop for a moment, until the destructor gets the lock; lock() then
  // gives null.
  return found != shownDesktops.end() ? found->second.lock() : nullptr;
}

ShownDesktop::ShownDesktop(std::shared_ptr<X11Connection> connection, std::int64_t width, std::int64_t height)
    : connection_(std::move(connection)), width_(width), height_(height) {
  xcb_connection_t* xcb = connection_->xcb();
  const xcb_window_t root = connection_->root();
  pixmap_ = xcb_generate_id(xcb);
  xcb_create_pixmap(xcb, connection_->rootDepth(), pixmap_, root, static_cast<std::uint16_t>(width),
                    static_cast<std::uint16_t>(height));
  copier_ = xcb_generate_id(xcb);
  // The screen as it shows, its windows' pixels included; black to begin with.
  const std::uint32_t values[] = {0, XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS, 0};
  // The values must stand in the order of the mask's bits. The last one turns graphics exposures
  // off, or each copy would send this connection events.
  xcb_create_gc(xcb, copier_, root, XCB_GC_FOREGROUND | XCB_GC_SUBWINDOW_MODE | XCB_GC_GRAPHICS_EXPOSURES, values);
  const xcb_rectangle_t whole{0, 0, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)};
  // A new pixmap's contents are undefined until something is drawn into it.
  xcb_poly_fill_rectangle(xcb, pixmap_, copier_, 1, &whole);
  places_ = xcb_generate_id(xcb);
  xcb_xfixes_create_region(xcb, places_, 0, nullptr);
  covered_ = xcb_generate_id(xcb);
  xcb_xfixes_create_region(xcb, covered_, 0, nullptr);
  compared_ = xcb_generate_id(xcb);
  xcb_xfixes_create_region(xcb, compared_, 0, nullptr);
  seen_ = xcb_generate_id(xcb);
  xcb_xfixes_create_region(xcb, seen_, 0, nullptr);
  xcb_flush(xcb);
}

// The last reader may let it go on any thread; xcb takes requests from any.
ShownDesktop::~ShownDesktop() {
  {
    const std::lock_guard held(shownDesktopsLock);
    const auto found = shownDesktops.find(connection_->displayName());
    // Only an expired entry is this desktop's own or a dead one's: if make() has registered a
    // successor under the name, the entry is alive and must stay.
    if (found != shownDesktops.end() && found->second.expired()) shownDesktops.erase(found);
  }
  xcb_connection_t* xcb = connection_->xcb();
  xcb_free_pixmap(xcb, pixmap_);
  if (taken_ != 0) xcb_free_pixmap(xcb, taken_);
  xcb_free_gc(xcb, copier_);
  xcb_xfixes_destroy_region(xcb, places_);
  xcb_xfixes_destroy_region(xcb, covered_);
  xcb_xfixes_destroy_region(xcb, compared_);
  xcb_xfixes_destroy_region(xcb, seen_);
  xcb_flush(xcb);
}

// Overwrites `covered_` on the way. An empty list makes that region empty and leaves `places_` as
// it was.
void ShownDesktop::placesLess(const std::vector<PixelRect>& covered) {
  xcb_connection_t* xcb = connection_->xcb();
  const auto without = Xcb::rectangles(covered);
  xcb_xfixes_set_region(xcb, covered_, static_cast<std::uint32_t>(without.size()), without.data());
  xcb_xfixes_subtract_region(xcb, places_, covered_, places_);
}

bool ShownDesktop::holdsFillSpot(const std::vector<PixelRect>& rects) const {
  return fillSpot_ && std::ranges::any_of(rects, [&](const PixelRect& rect) {
           return rect.contains(static_cast<double>(fillSpot_->x), static_cast<double>(fillSpot_->y));
         });
}

void ShownDesktop::take(const std::vector<PixelRect>& places, const std::vector<PixelRect>& covered) {
  // The empty test has to come first, as shownBounds() needs a rectangle. Returning here leaves an
  // earlier taking untouched.
  if (places.empty() || shownBounds(places).isEmpty()) return;
  xcb_connection_t* xcb = connection_->xcb();
  // An earlier taking that was never kept is dropped.
  if (taken_ != 0) xcb_free_pixmap(xcb, taken_);
  const auto within = Xcb::rectangles(places);
  xcb_xfixes_set_region(xcb, places_, static_cast<std::uint32_t>(within.size()), within.data());
  placesLess(covered);
  takenBounds_ = shownBounds(places);
  // keepTaken() reads the fill colour anew only if the spot's pixel is really in this copy;
  // outside the clip the new pixmap holds undefined pixels.
  spotTaken_ = holdsFillSpot(places) && !holdsFillSpot(covered);
  taken_ = xcb_generate_id(xcb);
  xcb_create_pixmap(xcb, connection_->rootDepth(), taken_, connection_->root(),
                    static_cast<std::uint16_t>(takenBounds_.width), static_cast<std::uint16_t>(takenBounds_.height));
  // The region is in root pixels, but the copy starts at the bounds' corner, so the clip is
  // shifted back by it. With bounds at (100, 50), the root's pixel (130, 60) lands at (30, 10).
  xcb_xfixes_set_gc_clip_region(xcb, copier_, places_, static_cast<std::int16_t>(-takenBounds_.x),
                                static_cast<std::int16_t>(-takenBounds_.y));
  xcb_copy_area(xcb, connection_->root(), taken_, copier_, static_cast<std::int16_t>(takenBounds_.x),
                static_cast<std::int16_t>(takenBounds_.y), 0, 0, static_cast<std::uint16_t>(takenBounds_.width),
                static_cast<std::uint16_t>(takenBounds_.height));
  // Now, not with the next request that waits for an answer: the screen may have changed by then.
  xcb_flush(xcb);
}

// The fill goes before what was taken is kept, so that a reader who finds it kept finds the fill too.
void ShownDesktop::keepTaken(const std::vector<PixelRect>& covered) {
  if (taken_ == 0) return;
  xcb_connection_t* xcb = connection_->xcb();
  // `places_` still holds what take() left there; this cuts away the windows heard of since.
  placesLess(covered);
  // Added before any fill, so that fillUnseenWith() already leaves out the places kept now.
  xcb_xfixes_union_region(xcb, seen_, places_, seen_);
  // The spot is chosen once and then stays. If nothing was left to choose from, the next keeping
  // tries again.
  if (fillsUnseen_ && !fillSpot_) {
    fillSpot_ = widestMiddle();
    spotTaken_ = fillSpot_.has_value();
  }
  if (spotTaken_ && !holdsFillSpot(covered)) {
    // From root pixels to those of the copy: with bounds at (100, 50), the spot (400, 300) is read
    // at (300, 250).
    const PixelRect spot{fillSpot_->x - takenBounds_.x, fillSpot_->y - takenBounds_.y, 1, 1};
    if (const auto colour = pixelOf(taken_, spot)) fillUnseenWith(*colour);
  }
  // Needed after both earlier uses of the copier: take() shifted the clip's origin, and a fill
  // leaves the clip on the unseen places.
  xcb_xfixes_set_gc_clip_region(xcb, copier_, places_, 0, 0);
  xcb_copy_area(xcb, taken_, pixmap_, copier_, 0, 0, static_cast<std::int16_t>(takenBounds_.x),
                static_cast<std::int16_t>(takenBounds_.y), static_cast<std::uint16_t>(takenBounds_.width),
                static_cast<std::uint16_t>(takenBounds_.height));
  xcb_free_pixmap(xcb, taken_);
  // Marks that nothing is set aside, so a second call without a new take() returns at once.
  taken_ = 0;
  xcb_flush(xcb);
}

void ShownDesktop::fillUnseen() { fillsUnseen_ = true; }

namespace {

// Waits for the server's answer and copies the rectangles out before the reply is freed. A failed
// request and an empty region both give an empty list.
std::vector<xcb_rectangle_t> shownRegion(xcb_connection_t* xcb, std::uint32_t region) {
  const auto fetched = Xcb::answer<xcb_xfixes_fetch_region_reply_t>(xcb, xcb_xfixes_fetch_region(xcb, region),
                                                                    xcb_xfixes_fetch_region_reply);
  if (!fetched.reply) return {};
  const xcb_rectangle_t* first = xcb_xfixes_fetch_region_rectangles(fetched.reply.get());
  return {first, first + xcb_xfixes_fetch_region_rectangles_length(fetched.reply.get())};
}

}  // namespace

ShownDesktop::Look ShownDesktop::lookAt(const PixelRect& place, const std::vector<PixelRect>& moving,
                                        const std::vector<PixelRect>& windows) {
  // Enough to see a panel of ours anywhere in a place it left, few enough to read at once.
  constexpr int rowsPerStretch = 4;
  // Caps the whole look: at four rows each, the first 24 stretches use it up and later ones are
  // not read.
  constexpr std::size_t mostRows = 96;
  xcb_connection_t* xcb = connection_->xcb();
  const auto within = Xcb::rectangles({place});
  xcb_xfixes_set_region(xcb, places_, 1, within.data());
  placesLess(moving);
  const auto aside = Xcb::rectangles(windows);
  xcb_xfixes_set_region(xcb, covered_, static_cast<std::uint32_t>(aside.size()), aside.data());
  // What can be compared: the places read, where the desktop was seen, less the windows. Unseen
  // places hold only black or the fill colour.
  xcb_xfixes_intersect_region(xcb, places_, seen_, compared_);
  xcb_xfixes_subtract_region(xcb, compared_, covered_, compared_);
  const std::vector<xcb_rectangle_t> read = shownRegion(xcb, places_);
  const std::vector<xcb_rectangle_t> comparable = shownRegion(xcb, compared_);

  struct Row {
    xcb_rectangle_t stretch;
    std::int16_t y;
    xcb_get_image_cookie_t screen;
    xcb_get_image_cookie_t kept;
  };
  const auto rowOf = [&](xcb_drawable_t drawable, const xcb_rectangle_t& stretch, std::int16_t y) {
    return xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, stretch.x, y, stretch.width, 1, 0xFFFFFFFF);
  };
  // All requests go out before the first answer is awaited, which saves a round trip for each row
  // and brings the screen's rows closer together in time.
  std::vector<Row> rows;
  for (const xcb_rectangle_t& stretch : read) {
    const int many = std::min<int>(rowsPerStretch, stretch.height);
    for (int each = 0; each < many && rows.size() < mostRows; ++each) {
      // The middle of each of `many` equal bands: a stretch 100 high is read at rows 12, 37, 62
      // and 87, one 2 high at rows 0 and 1.
      const auto y = static_cast<std::int16_t>(stretch.y + (2 * each + 1) * stretch.height / (2 * many));
      rows.push_back({stretch, y, rowOf(connection_->root(), stretch, y), rowOf(pixmap_, stretch, y)});
    }
  }
  // `showsDesktop` starts true and only a differing pixel clears it, so it says something only
  // when `compared` is true as well.
  Look look{0xcbf29ce484222325, !rows.empty(), false, true};
  for (const Row& row : rows) {
    const auto shown = Xcb::answer<xcb_get_image_reply_t>(xcb, row.screen, xcb_get_image_reply);
    // Both answers are fetched before either is tested, so that none is left waiting in the
    // connection.
    const auto known = Xcb::answer<xcb_get_image_reply_t>(xcb, row.kept, xcb_get_image_reply);
    if (!shown.reply || !known.reply) continue;
    // Four bytes a pixel; the shorter answer bounds the reading of both.
    const int pixels =
        std::min(xcb_get_image_data_length(shown.reply.get()), xcb_get_image_data_length(known.reply.get())) / 4;
    const std::uint8_t* onScreen = xcb_get_image_data(shown.reply.get());
    const std::uint8_t* asKept = xcb_get_image_data(known.reply.get());
    // The byte above the depth's three is anything.
    for (int at = 0; at < pixels; ++at) {
      // Multiplying after each byte makes the digest depend on the order of the bytes, not just on
      // which ones occur.
      for (int byte = 0; byte < 3; ++byte) look.seen = (look.seen ^ onScreen[at * 4 + byte]) * 0x100000001b3;
    }
    for (const xcb_rectangle_t& stretch : comparable) {
      if (row.y < stretch.y || row.y >= stretch.y + stretch.height) continue;
      // From root columns to offsets in the row: for a row from x 100, 50 wide, and a comparable
      // stretch from x 120, 100 wide, the offsets 20 to 49 are compared.
      const int from = std::max(0, stretch.x - row.stretch.x);
      const int to = std::min(pixels, stretch.x + stretch.width - row.stretch.x);
      for (int at = from; at < to; ++at) {
        look.compared = true;
        look.showsDesktop = look.showsDesktop && std::memcmp(onScreen + at * 4, asKept + at * 4, 3) == 0;
      }
    }
  }
  return look;
}

// Of what is kept now: away from the windows around the stretch, whose shadows may reach into its edges.
std::optional<PixelRect> ShownDesktop::widestMiddle() const {
  xcb_connection_t* xcb = connection_->xcb();
  const auto kept = Xcb::answer<xcb_xfixes_fetch_region_reply_t>(xcb, xcb_xfixes_fetch_region(xcb, places_),
                                                                 xcb_xfixes_fetch_region_reply);
  if (!kept.reply) return std::nullopt;
  const xcb_rectangle_t* stretches = xcb_xfixes_fetch_region_rectangles(kept.reply.get());
  const int count = xcb_xfixes_fetch_region_rectangles_length(kept.reply.get());
  if (count == 0) return std::nullopt;
  // The widest by area, not by width: 200 by 100 wins over 1000 by 10, and its middle lies 100
  // right and 50 down from its corner. The product of two 16-bit sides can exceed an int, hence
  // the 64 bits.
  const xcb_rectangle_t widest = *std::max_element(stretches, stretches + count, [](const auto& a, const auto& b) {
    return std::int64_t{a.width} * a.height < std::int64_t{b.width} * b.height;
  });
  return PixelRect{widest.x + widest.width / 2, widest.y + widest.height / 2, 1, 1};
}

std::optional<std::uint32_t> ShownDesktop::pixelOf(std::uint32_t drawable, const PixelRect& spot) const {
  xcb_connection_t* xcb = connection_->xcb();
  const auto image = Xcb::answer<xcb_get_image_reply_t>(
      xcb,
      xcb_get_image(xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(spot.x),
                    static_cast<std::int16_t>(spot.y), 1, 1, 0xFFFFFFFF),
      xcb_get_image_reply);
  // A colour needs four whole bytes; without them the caller keeps the fill it has.
  if (!image.reply || xcb_get_image_data_length(image.reply.get()) < 4) return std::nullopt;
  std::uint32_t colour = 0;
  std::memcpy(&colour, xcb_get_image_data(image.reply.get()), sizeof colour);
  return colour;
}

// Fills the whole root less `seen_`. Filled places are not added to `seen_`, so a later colour
// paints over them and lookAt() does not compare them. Overwrites `covered_` and leaves the copier
// clipped to it.
void ShownDesktop::fillUnseenWith(std::uint32_t colour) {
  xcb_connection_t* xcb = connection_->xcb();
  const xcb_rectangle_t whole{0, 0, static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(height_)};
  xcb_xfixes_set_region(xcb, covered_, 1, &whole);
  xcb_xfixes_subtract_region(xcb, covered_, seen_, covered_);
  const std::uint32_t filled[] = {colour};
  xcb_change_gc(xcb, copier_, XCB_GC_FOREGROUND, filled);
  xcb_xfixes_set_gc_clip_region(xcb, copier_, covered_, 0, 0);
  xcb_poly_fill_rectangle(xcb, pixmap_, copier_, 1, &whole);
  xcb_flush(xcb);
}

}  // namespace quorvel
