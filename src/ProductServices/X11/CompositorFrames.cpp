#include "ProductServices/X11/CompositorFrames.h"

#include <xcb/damage.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ProductServices/X11/ShownDesktop.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductServices/X11/X11EventThread.h"
#include "ProductServices/X11/Xcb.h"
#include "QuorvelCore/Desktop/CompositingManager.h"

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
// One that fades the window out draws its place again every frame for a third of a second or so, and a
// busy machine can hold it up between two steps for longer than the settling above: a place drawn in this
// many frames counts as fading, and as done only after a longer quiet.
constexpr int fadingFrames = 4;
constexpr std::chrono::milliseconds fadeSettling{150};
// Drawing reported within this long of the last belongs to the same frame.
constexpr std::chrono::milliseconds sameFrame{3};

// A place a window left, what of it has not been drawn since, and when it was last drawn.
struct LeftPlace {
  PixelRect place;
  std::vector<PixelRect> undrawn;
  Clock::time_point left;
  Clock::time_point drawn;
  // The whole screen as a manager starts.
  bool isStart = false;
  // Left longer ago than a capture waits: it holds no capture that begins now, and the desktop is kept
  // there if the manager is quiet. Forgotten once no capture it held can still be waiting.
  bool isStale = false;
  // In how many of the manager's frames it was drawn since.
  int frames = 0;

  void draw(const PixelRect& rect, Clock::time_point now) {
    undrawn = framesWithout(undrawn, rect);
    if (frames == 0 || now - drawn >= sameFrame) ++frames;
    drawn = now;
  }
  std::chrono::milliseconds quiet() const { return frames >= fadingFrames ? fadeSettling : settling; }
  bool isQuiet(Clock::time_point now) const { return now - drawn >= quiet(); }
  bool hasSettled(Clock::time_point now) const { return undrawn.empty() && isQuiet(now); }
};

// A child of the root: where it lies, border included, and whether it leaves anything to draw (an
// InputOnly window does not, and the manager draws nothing as it goes).
struct Child {
  PixelRect place;
  bool drawable = false;
  bool mapped = false;
};

// Asked for together, in one round trip; windows gone meanwhile are left out.
std::unordered_map<std::uint32_t, Child> framesChildren(xcb_connection_t* xcb,
                                                        const std::vector<xcb_window_t>& windows) {
  std::vector<xcb_get_window_attributes_cookie_t> attributes;
  std::vector<xcb_get_geometry_cookie_t> geometries;
  for (const xcb_window_t window : windows) {
    attributes.push_back(xcb_get_window_attributes(xcb, window));
    geometries.push_back(xcb_get_geometry(xcb, window));
  }
  std::unordered_map<std::uint32_t, Child> described;
  for (std::size_t index = 0; index < windows.size(); ++index) {
    const auto kind =
        Xcb::answer<xcb_get_window_attributes_reply_t>(xcb, attributes[index], xcb_get_window_attributes_reply);
    const auto geometry = Xcb::answer<xcb_get_geometry_reply_t>(xcb, geometries[index], xcb_get_geometry_reply);
    if (!kind.reply || !geometry.reply) continue;
    const auto& g = *geometry.reply;
    described[windows[index]] = {{g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width},
                                 kind.reply->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT,
                                 kind.reply->map_state != XCB_MAP_STATE_UNMAPPED};
  }
  return described;
}

}  // namespace

struct CompositorFrames::State {
  std::shared_ptr<X11Connection> connection;
  std::chrono::milliseconds limit{0};
  std::uint32_t root = 0;
  std::uint32_t selection = 0;
  std::uint8_t damageEvent = 0;
  std::uint8_t selectionEvent = 0;
  // An unmapped window of ours that a capture sends a message to: once it comes back, every event the
  // server made before the capture began has been taken. It also hears of the selection's owners.
  std::uint32_t echo = 0;

  // The reading thread's alone (and the maker's before that thread starts).
  bool watching = false;
  std::uint32_t damage = 0;
  std::shared_ptr<ShownDesktop> desktop;

  std::mutex lock;
  std::condition_variable changed;
  bool managerRuns = false;
  PixelRect screen;
  std::unordered_map<std::uint32_t, Child> children;
  std::vector<LeftPlace> leftPlaces;
  // Where the manager drew since the desktop was last kept.
  std::vector<PixelRect> drawnSinceKept;
  std::uint32_t heard = 0;

  // The manager began to draw the screen: the root's children and its drawing are followed from now on.
  // One that has just started counts as having left the whole screen; under one that ran already, the
  // desktop is kept at once.
  void begin(bool justStarted) {
    xcb_connection_t* xcb = connection->xcb();
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(xcb, root, XCB_CW_EVENT_MASK, &mask);
    // Asked for after the events, so that no child made in between goes unseen.
    const auto size = xcb_get_geometry(xcb, root);
    const auto tree = Xcb::answer<xcb_query_tree_reply_t>(xcb, xcb_query_tree(xcb, root), xcb_query_tree_reply);
    std::vector<xcb_window_t> windows;
    if (tree.reply) {
      const xcb_window_t* first = xcb_query_tree_children(tree.reply.get());
      windows.assign(first, first + xcb_query_tree_children_length(tree.reply.get()));
    }
    auto listed = framesChildren(xcb, windows);
    const auto geometry = Xcb::answer<xcb_get_geometry_reply_t>(xcb, size, xcb_get_geometry_reply);
    const PixelRect whole{0, 0, geometry.reply ? geometry.reply->width : 0,
                          geometry.reply ? geometry.reply->height : 0};
    damage = xcb_generate_id(xcb);
    // Every drawing reported on its own, so that no report waits for one to be taken.
    xcb_damage_create(xcb, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    desktop = ShownDesktop::make(connection, whole.width, whole.height);
    watching = true;
    std::vector<PixelRect> hidden;
    {
      const std::lock_guard held(lock);
      managerRuns = true;
      screen = whole;
      children = std::move(listed);
      drawnSinceKept.clear();
      leftPlaces.clear();
      const Clock::time_point now = Clock::now();
      if (justStarted) leftPlaces.push_back({whole, {whole}, now, now, true});
      hidden = covered();
    }
    changed.notify_all();
    if (!justStarted && desktop) keepWhole(hidden);
  }

  void end() {
    if (!watching) return;
    xcb_connection_t* xcb = connection->xcb();
    xcb_damage_destroy(xcb, damage);
    damage = 0;
    const std::uint32_t none = 0;
    xcb_change_window_attributes(xcb, root, XCB_CW_EVENT_MASK, &none);
    xcb_flush(xcb);
    desktop.reset();
    watching = false;
    {
      const std::lock_guard held(lock);
      managerRuns = false;
      children.clear();
      leftPlaces.clear();
      drawnSinceKept.clear();
    }
    changed.notify_all();
  }

  // Where the desktop does not show now, or may not yet: the mapped children that draw and the places
  // windows left that the manager is not done with. Under the lock.
  std::vector<PixelRect> covered() const {
    std::vector<PixelRect> rects;
    for (const auto& [window, child] : children) {
      if (child.mapped && child.drawable) rects.push_back(child.place);
    }
    for (const LeftPlace& left : leftPlaces) {
      if (!left.isStale) rects.push_back(left.place);
    }
    return rects;
  }

  // Hands on every event the server sent before it answers a request sent now: what it did before
  // carrying out the requests sent so far is known then.
  void catchUp() {
    xcb_connection_t* xcb = connection->xcb();
    Xcb::answer<xcb_get_input_focus_reply_t>(xcb, xcb_get_input_focus(xcb), xcb_get_input_focus_reply);
    while (xcb_generic_event_t* queued = xcb_poll_for_queued_event(xcb)) take(Xcb::eventBytes(queued));
  }

  // Keeps the desktop where the screen shows it within `places` outside `hidden`, and outside where a window
  // showed before the server read the screen that was not heard of yet. Nothing when the manager stopped or
  // started anew meanwhile.
  void keep(const std::vector<PixelRect>& places, const std::vector<PixelRect>& hidden) {
    const std::shared_ptr<ShownDesktop> keeping = desktop;
    keeping->take(places, hidden);
    catchUp();
    if (desktop != keeping) return;
    std::vector<PixelRect> hiddenNow;
    {
      const std::lock_guard held(lock);
      hiddenNow = covered();
    }
    keeping->keepTaken(hiddenNow);
  }

  // What lay beneath windows then was never seen.
  void keepWhole(const std::vector<PixelRect>& hidden) {
    desktop->fillUnseen();
    keep({{0, 0, desktop->width(), desktop->height()}}, hidden);
  }

  // After the events at hand: the desktop is kept where the manager drew and where it is done with a
  // place a window left. Returns when the next place will have settled or changed its standing, or now
  // when the manager drew again meanwhile.
  std::optional<Clock::time_point> keepDesktop() {
    if (!desktop) return std::nullopt;
    std::vector<PixelRect> places;
    std::vector<PixelRect> hidden;
    bool started = false;
    {
      const std::lock_guard held(lock);
      const Clock::time_point now = Clock::now();
      places = std::move(drawnSinceKept);
      drawnSinceKept.clear();
      const auto keepIfQuiet = [&](const LeftPlace& left) {
        if (!left.isQuiet(now)) return;
        places.push_back(left.place);
        started = started || left.isStart;
      };
      std::erase_if(leftPlaces, [&](LeftPlace& left) {
        if (!left.isStale && left.hasSettled(now)) {
          keepIfQuiet(left);
          return true;
        }
        if (!left.isStale && now - left.left >= limit) {
          keepIfQuiet(left);
          left.isStale = true;
        }
        return now - left.left >= 2 * limit;
      });
      hidden = covered();
    }
    if (started) {
      keepWhole(hidden);
    } else if (!places.empty()) {
      keep(places, hidden);
    }
    const std::lock_guard held(lock);
    if (!drawnSinceKept.empty()) return Clock::now();
    std::optional<Clock::time_point> next;
    for (const LeftPlace& left : leftPlaces) {
      const Clock::time_point due = left.isStale           ? left.left + 2 * limit
                                    : left.undrawn.empty() ? left.drawn + left.quiet()
                                                           : left.left + limit;
      next = next ? std::min(*next, due) : due;
    }
    return next;
  }

  void take(const std::array<std::uint8_t, 32>& event) {
    const std::uint8_t type = event[0] & 0x7F;
    if (type == selectionEvent) {
      const auto owner = Xcb::event<xcb_xfixes_selection_notify_event_t>(event);
      if (owner.selection != selection) return;
      end();
      if (owner.owner != XCB_NONE) begin(true);
      return;
    }
    if (type == XCB_CLIENT_MESSAGE) {
      const auto message = Xcb::event<xcb_client_message_event_t>(event);
      if (message.window != echo) return;
      {
        const std::lock_guard held(lock);
        heard = message.data.data32[0];
      }
      changed.notify_all();
      return;
    }
    // What comes after the manager stopped, before the server took that we no longer listen.
    if (!watching) return;
    if (type == damageEvent) {
      const auto damaged = Xcb::event<xcb_damage_notify_event_t>(event);
      if (damaged.damage != damage) return;
      const PixelRect drawn{damaged.area.x, damaged.area.y, damaged.area.width, damaged.area.height};
      const Clock::time_point now = Clock::now();
      {
        const std::lock_guard held(lock);
        for (LeftPlace& left : leftPlaces) {
          if (framesOverlap(left.place, drawn)) left.draw(drawn, now);
        }
        drawnSinceKept.push_back(drawn);
      }
      changed.notify_all();
      return;
    }
    switch (type) {
      case XCB_CREATE_NOTIFY: {
        const auto made = Xcb::event<xcb_create_notify_event_t>(event);
        if (made.parent == root) adopt(made.window);
        break;
      }
      case XCB_REPARENT_NOTIFY: {
        const auto moved = Xcb::event<xcb_reparent_notify_event_t>(event);
        if (moved.event != root) break;
        if (moved.parent == root) {
          adopt(moved.window);
        } else {
          const std::lock_guard held(lock);
          children.erase(moved.window);
        }
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto moved = Xcb::event<xcb_configure_notify_event_t>(event);
        if (moved.event != root) break;
        if (moved.window == root) {
          // The manager draws a screen of another size anew, as at its start.
          if (moved.width != screen.width || moved.height != screen.height) {
            end();
            begin(true);
          }
          break;
        }
        const std::lock_guard held(lock);
        if (const auto child = children.find(moved.window); child != children.end()) {
          child->second.place = {moved.x, moved.y, moved.width + 2 * moved.border_width,
                                 moved.height + 2 * moved.border_width};
        }
        break;
      }
      case XCB_DESTROY_NOTIFY: {
        const auto ended = Xcb::event<xcb_destroy_notify_event_t>(event);
        if (ended.event != root) break;
        const std::lock_guard held(lock);
        children.erase(ended.window);
        break;
      }
      case XCB_MAP_NOTIFY: {
        const auto shown = Xcb::event<xcb_map_notify_event_t>(event);
        if (shown.event != root) break;
        const std::lock_guard held(lock);
        if (const auto child = children.find(shown.window); child != children.end()) child->second.mapped = true;
        break;
      }
      case XCB_UNMAP_NOTIFY: {
        // A client's copy (toolkits tell the window manager of a hiding so) comes after the window left,
        // perhaps after its place was drawn again; only the server's own says when it left.
        if ((event[0] & 0x80) != 0) break;
        const auto gone = Xcb::event<xcb_unmap_notify_event_t>(event);
        if (gone.event != root) break;
        const std::lock_guard held(lock);
        const auto child = children.find(gone.window);
        if (child == children.end() || !child->second.mapped) break;
        child->second.mapped = false;
        if (!child->second.drawable) break;
        if (const PixelRect left = framesClipped(child->second.place, screen); !left.isEmpty()) {
          const Clock::time_point now = Clock::now();
          leftPlaces.push_back({left, {left}, now, now});
        }
        break;
      }
      default:
        break;
    }
  }

  // A new child of the root, or one put there.
  void adopt(xcb_window_t window) {
    auto described = framesChildren(connection->xcb(), {window});
    const std::lock_guard held(lock);
    for (auto& [id, child] : described) children[id] = child;
  }
};

std::unique_ptr<CompositorFrames> CompositorFrames::watch(const X11Connection& display,
                                                          std::chrono::milliseconds limit) {
  auto opened = X11Connection::open(display.displayName());
  if (!opened) return nullptr;
  std::shared_ptr<X11Connection> connection = *opened;
  xcb_connection_t* xcb = connection->xcb();
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(xcb, &xcb_damage_id);
  if (damage == nullptr || !damage->present || !connection->extensions().xfixes) return nullptr;
  const auto version = Xcb::answer<xcb_damage_query_version_reply_t>(
      xcb, xcb_damage_query_version(xcb, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
      xcb_damage_query_version_reply);
  if (!version.reply) return nullptr;

  auto state = std::make_unique<State>();
  state->connection = connection;
  state->limit = limit;
  state->root = connection->root();
  state->selection = connection->atom(CompositingManager::selectionName(connection->screenNumber()));
  state->damageEvent = static_cast<std::uint8_t>(damage->first_event + XCB_DAMAGE_NOTIFY);
  state->selectionEvent =
      static_cast<std::uint8_t>(xcb_get_extension_data(xcb, &xcb_xfixes_id)->first_event + XCB_XFIXES_SELECTION_NOTIFY);
  state->echo = xcb_generate_id(xcb);
  xcb_create_window(xcb, 0, state->echo, state->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                    0, nullptr);
  xcb_xfixes_select_selection_input(xcb, state->echo, state->selection,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  // Asked after the changes are, so that none goes unheard.
  if (CompositingManager::runs(xcb, state->selection)) state->begin(false);
  return std::unique_ptr<CompositorFrames>(new CompositorFrames(std::move(connection), std::move(state)));
}

CompositorFrames::CompositorFrames(std::shared_ptr<X11Connection> connection, std::unique_ptr<State> state)
    : connection_(std::move(connection)), state_(std::move(state)) {
  State* reading = state_.get();
  reader_ = std::make_unique<X11EventThread>(
      connection_, [reading](const std::array<std::uint8_t, 32>& event) { reading->take(event); },
      [reading] { return reading->keepDesktop(); });
}

// The kept desktop may outlive the watcher in a reader's hands, and the connection with it: nothing is
// reported to it any more.
CompositorFrames::~CompositorFrames() {
  reader_.reset();
  state_->end();
  xcb_destroy_window(connection_->xcb(), state_->echo);
  xcb_flush(connection_->xcb());
}

CompositorFrames::Wait CompositorFrames::awaitRedrawn(const PixelRect& area) {
  const Clock::time_point began = Clock::now();
  const Clock::time_point deadline = began + state_->limit;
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
  // A place left longer than the limit before the capture holds it no more: the manager may never draw
  // it (nothing changed there). One that goes stale while the capture waits holds it to the limit.
  const auto holding = [&](const LeftPlace& left, Clock::time_point now) {
    return framesOverlap(left.place, area) && !left.hasSettled(now) && began - left.left < state.limit;
  };
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (state.heard == asked_) {
      if (!state.managerRuns) return Wait::noManager;
      if (std::ranges::none_of(state.leftPlaces, [&](const LeftPlace& left) { return holding(left, now); })) {
        return Wait::drawn;
      }
    }
    if (now >= deadline) return Wait::limitReached;
    Clock::time_point next = deadline;
    for (const LeftPlace& left : state.leftPlaces) {
      if (holding(left, now) && left.undrawn.empty()) next = std::min(next, left.drawn + left.quiet());
    }
    state.changed.wait_until(held, next);
  }
}

}  // namespace quorvel
