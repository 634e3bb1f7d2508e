#include "ProductServices/X11/CompositorFrames.h"

#include <xcb/damage.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "ProductServices/X11/X11Connection.h"
#include "ProductServices/X11/X11EventThread.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel {
namespace {

bool framesOverlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

PixelRect framesClipped(const PixelRect& rect, const PixelRect& bounds) {
  const std::int64_t x = std::max(rect.x, bounds.x);
  const std::int64_t y = std::max(rect.y, bounds.y);
  return {x, y, std::min(rect.maxX(), bounds.maxX()) - x, std::min(rect.maxY(), bounds.maxY()) - y};
}

// What is left of each rectangle outside the cut: up to four bands around it.
std::vector<PixelRect> framesWithout(const std::vector<PixelRect>& rects, const PixelRect& cut) {
  std::vector<PixelRect> left;
  for (const PixelRect& rect : rects) {
    if (!framesOverlap(rect, cut)) {
      left.push_back(rect);
      continue;
    }
    const PixelRect middle = framesClipped(rect, cut);
    const PixelRect bands[] = {
        {rect.x, rect.y, rect.width, middle.y - rect.y},
        {rect.x, middle.maxY(), rect.width, rect.maxY() - middle.maxY()},
        {rect.x, middle.y, middle.x - rect.x, middle.height},
        {middle.maxX(), middle.y, rect.maxX() - middle.maxX(), middle.height},
    };
    for (const PixelRect& band : bands) {
      if (!band.isEmpty()) left.push_back(band);
    }
  }
  return left;
}

using Clock = std::chrono::steady_clock;

// A manager may draw a window that has left for a frame or more (one that fades it, or that finishes
// its going a frame late), so a place counts as drawn without it only once the manager has stopped
// drawing there for this long: three frames at 60 Hz.
constexpr std::chrono::milliseconds settling{50};

// A place a window left, what of it has not been drawn since, and when it was last drawn.
struct LeftPlace {
  PixelRect place;
  std::vector<PixelRect> undrawn;
  Clock::time_point left;
  Clock::time_point drawn;

  bool hasSettled(Clock::time_point now) const { return undrawn.empty() && now - drawn >= settling; }
};

}  // namespace

struct CompositorFrames::State {
  std::uint32_t root = 0;
  PixelRect screen;
  std::uint8_t damageEvent = 0;
  // An unmapped window of ours that a capture sends a message to: once it comes back, every event the
  // server made before the capture began has been taken.
  std::uint32_t echo = 0;

  std::mutex lock;
  std::condition_variable changed;
  // Where each child of the root lies, border included.
  std::unordered_map<std::uint32_t, PixelRect> places;
  std::vector<LeftPlace> leftPlaces;
  std::uint32_t heard = 0;

  void take(const std::array<std::uint8_t, 32>& event) {
    const std::uint8_t type = event[0] & 0x7F;
    const std::lock_guard held(lock);
    if (type == damageEvent) {
      const auto damage = Xcb::event<xcb_damage_notify_event_t>(event);
      const PixelRect drawn{damage.area.x, damage.area.y, damage.area.width, damage.area.height};
      const Clock::time_point now = Clock::now();
      for (LeftPlace& left : leftPlaces) {
        if (!framesOverlap(left.place, drawn)) continue;
        left.undrawn = framesWithout(left.undrawn, drawn);
        left.drawn = now;
      }
      changed.notify_all();
      return;
    }
    switch (type) {
      case XCB_CREATE_NOTIFY: {
        const auto made = Xcb::event<xcb_create_notify_event_t>(event);
        if (made.parent == root) {
          places[made.window] = {made.x, made.y, made.width + 2 * made.border_width,
                                 made.height + 2 * made.border_width};
        }
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto moved = Xcb::event<xcb_configure_notify_event_t>(event);
        if (moved.event == root && moved.window != root) {
          places[moved.window] = {moved.x, moved.y, moved.width + 2 * moved.border_width,
                                  moved.height + 2 * moved.border_width};
        }
        break;
      }
      case XCB_REPARENT_NOTIFY: {
        const auto moved = Xcb::event<xcb_reparent_notify_event_t>(event);
        if (moved.event == root && moved.parent != root) places.erase(moved.window);
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        const auto ended = Xcb::event<xcb_destroy_notify_event_t>(event);
        if (ended.event == root) places.erase(ended.window);
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        // A client's copy (toolkits tell the window manager of a hiding so) comes after the window left,
        // perhaps after its place was drawn again; only the server's own says when it left.
        if ((event[0] & 0x80) != 0) break;
        const auto gone = Xcb::event<xcb_unmap_notify_event_t>(event);
        const auto place = places.find(gone.window);
        if (gone.event != root || place == places.end()) break;
        if (const PixelRect left = framesClipped(place->second, screen); !left.isEmpty()) {
          const Clock::time_point now = Clock::now();
          // Forgotten here too, not only by a capture: every drawing goes through them, and windows come
          // and go between captures.
          std::erase_if(leftPlaces, [&](const LeftPlace& each) { return each.hasSettled(now); });
          leftPlaces.push_back({left, {left}, now, now});
        }
        break;
      }
      case XCB_CLIENT_MESSAGE: {
        const auto message = Xcb::event<xcb_client_message_event_t>(event);
        if (message.window != echo) break;
        heard = message.data.data32[0];
        changed.notify_all();
        break;
      }
      default:
        break;
    }
  }
};

std::unique_ptr<CompositorFrames> CompositorFrames::watch(const X11Connection& display) {
  auto opened = X11Connection::open(display.displayName());
  if (!opened) return nullptr;
  std::shared_ptr<X11Connection> connection = *opened;
  xcb_connection_t* xcb = connection->xcb();
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(xcb, &xcb_damage_id);
  if (damage == nullptr || !damage->present) return nullptr;
  const auto version = Xcb::answer<xcb_damage_query_version_reply_t>(
      xcb, xcb_damage_query_version(xcb, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
      xcb_damage_query_version_reply);
  if (!version.reply) return nullptr;

  auto state = std::make_unique<State>();
  state->root = connection->root();
  state->damageEvent = static_cast<std::uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
  // Asked for before the children are listed, so that none made in between goes unseen.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(xcb, state->root, XCB_CW_EVENT_MASK, &mask);
  // Every drawing reported on its own, so that no report waits for one to be taken.
  xcb_damage_create(xcb, xcb_generate_id(xcb), state->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  state->echo = xcb_generate_id(xcb);
  xcb_create_window(xcb, 0, state->echo, state->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    0, nullptr);
  const auto root = xcb_get_geometry(xcb, state->root);
  const auto tree = Xcb::answer<xcb_query_tree_reply_t>(xcb, xcb_query_tree(xcb, state->root), xcb_query_tree_reply);
  if (const auto size = Xcb::answer<xcb_get_geometry_reply_t>(xcb, root, xcb_get_geometry_reply); size.reply) {
    state->screen = {0, 0, size.reply->width, size.reply->height};
  }
  if (tree.reply) {
    const xcb_window_t* children = xcb_query_tree_children(tree.reply.get());
    const int count = xcb_query_tree_children_length(tree.reply.get());
    std::vector<xcb_get_geometry_cookie_t> asked;
    for (int index = 0; index < count; ++index) asked.push_back(xcb_get_geometry(xcb, children[index]));
    for (int index = 0; index < count; ++index) {
      const auto geometry = Xcb::answer<xcb_get_geometry_reply_t>(xcb, asked[index], xcb_get_geometry_reply);
      if (!geometry.reply) continue;
      const auto& g = *geometry.reply;
      state->places.emplace(children[index],
                            PixelRect{g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width});
    }
  }
  return std::unique_ptr<CompositorFrames>(new CompositorFrames(std::move(connection), std::move(state)));
}

CompositorFrames::CompositorFrames(std::shared_ptr<X11Connection> connection, std::unique_ptr<State> state)
    : connection_(std::move(connection)), state_(std::move(state)) {
  State* reading = state_.get();
  reader_ = std::make_unique<X11EventThread>(
      connection_, [reading](const std::array<std::uint8_t, 32>& event) { reading->take(event); });
}

CompositorFrames::~CompositorFrames() = default;

bool CompositorFrames::awaitRedrawn(const PixelRect& area, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  xcb_connection_t* xcb = connection_->xcb();
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = state_->echo;
  message.data.data32[0] = ++asked_;
  // With no event mask, the server hands the event to the window's maker alone.
  xcb_send_event(xcb, 0, state_->echo, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(xcb);
  State& state = *state_;
  std::unique_lock held(state.lock);
  for (;;) {
    const Clock::time_point now = Clock::now();
    // A place left longer ago than a capture waits holds no capture up any more: the manager may never
    // draw it (nothing changed there).
    std::erase_if(state.leftPlaces,
                  [&](const LeftPlace& left) { return left.hasSettled(now) || now - left.left >= limit; });
    const auto holding = [&](const LeftPlace& left) { return framesOverlap(left.place, area); };
    if (state.heard == asked_ && std::ranges::none_of(state.leftPlaces, holding)) return true;
    if (now >= deadline) return false;
    Clock::time_point next = deadline;
    for (const LeftPlace& left : state.leftPlaces) {
      if (holding(left) && left.undrawn.empty()) next = std::min(next, left.drawn + settling);
    }
    state.changed.wait_until(held, next);
  }
}

}  // namespace quorvel
