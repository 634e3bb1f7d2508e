#include "ProductServices/X11/CompositorFrames.h"

#include <xcb/damage.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ProductServices/X11/RectangleCuts.h"
#include "ProductServices/X11/ShownDesktop.h"
#include "ProductServices/X11/WindowDrawing.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductServices/X11/X11EventThread.h"
#include "ProductServices/X11/Xcb.h"
#include "QuorvelCore/Desktop/CompositingManager.h"

namespace quorvel {
namespace {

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

// Once a place has been drawn since the window left, the screen there is looked at this often until the
// manager is done. It is done as soon as the screen shows the desktop kept there, or when it has shown the
// same through this many of the manager's frames that showed another window's drawing: fading a window,
// the manager draws its place anew in every frame, and held up between two steps, it draws no frame at all.
constexpr std::chrono::milliseconds lookingEvery{30};
constexpr std::uint64_t steadyFrames = 3;
// How far beyond a window the shadow a manager draws for it may reach.
constexpr std::int64_t shadowReach = 40;

// A place a window left, what of it has not been drawn since, and when the manager last drew there of its
// own, not to show what another window drew.
struct LeftPlace {
  std::uint64_t number = 0;
  PixelRect place;
  std::vector<PixelRect> undrawn;
  Clock::time_point left;
  Clock::time_point drawn;
  // The whole screen as a manager starts.
  bool isStart = false;
  // The manager is done there: it holds no capture. The desktop is kept there only once it is stale, as a
  // manager may still draw a last remnant of a fade (a shadow's corner) where no look went.
  bool isDone = false;
  // Left longer ago than a capture waits: it holds no capture that begins now, and the desktop is kept
  // there if the manager is done or quiet. Forgotten once no capture it held can still be waiting.
  bool isStale = false;
  // In how many of the manager's frames it drew there of its own since.
  int frames = 0;
  // What the screen showed there when last looked at, how many times the manager had drawn the screen when
  // it first showed that, and when to look again.
  std::optional<std::uint64_t> lastLook;
  std::uint64_t framesAtLook = 0;
  Clock::time_point nextLook;

  static LeftPlace of(std::uint64_t number, const PixelRect& place, Clock::time_point now, bool isStart = false) {
    LeftPlace left;
    left.number = number;
    left.place = place;
    left.undrawn = {place};
    left.left = now;
    left.drawn = now;
    left.isStart = isStart;
    return left;
  }

  void cover(const PixelRect& rect) { undrawn = RectangleCuts::without(undrawn, rect); }
  void draw(Clock::time_point now) {
    if (frames == 0 || now - drawn >= sameFrame) ++frames;
    drawn = now;
  }
  std::chrono::milliseconds quiet() const { return frames >= fadingFrames ? fadeSettling : settling; }
  bool isQuiet(Clock::time_point now) const { return now - drawn >= quiet(); }
  // Done by the manager's drawing alone, for where the screen shows nothing to go by: the whole place lies
  // where windows draw themselves.
  bool hasSettled(Clock::time_point now) const { return undrawn.empty() && isQuiet(now); }
  bool isDue(Clock::time_point now) const { return !isStale && !isDone && undrawn.empty() && now >= nextLook; }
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
  std::unique_ptr<WindowDrawing> drawing;
  // Whether what the windows draw is followed: only while a place a window left is not done, as following
  // it wakes the watcher at every frame of every window that moves.
  bool followsWindows = false;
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
  std::uint64_t placesLeft = 0;
  // How many times the manager showed what windows drew, and nothing else: its frames, told apart from the
  // server's own painting of the root where a window went, which the root's damage reports too.
  std::uint64_t screenDrawings = 0;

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
      if (justStarted) leftPlaces.push_back(LeftPlace::of(++placesLeft, whole, now, true));
      hidden = covered();
    }
    changed.notify_all();
    if (justStarted) followWindows();
    if (!justStarted && desktop) keepWhole(hidden);
  }

  void followWindows() {
    if (followsWindows) return;
    followsWindows = true;
    std::vector<std::pair<std::uint32_t, bool>> shown;
    {
      const std::lock_guard held(lock);
      for (const auto& [window, child] : children) {
        if (child.drawable) shown.emplace_back(window, child.mapped);
      }
    }
    for (const auto& [window, mapped] : shown) drawing->follow(window, mapped);
  }

  void stopFollowingWindows() {
    followsWindows = false;
    drawing->forgetAll();
  }

  void end() {
    if (!watching) return;
    xcb_connection_t* xcb = connection->xcb();
    xcb_damage_destroy(xcb, damage);
    damage = 0;
    stopFollowingWindows();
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

  // The screen where the place lies, aside from every other place a window left and from what windows drew
  // lately; compared with the desktop kept where no window (nor its shadow) may draw. A manager's start
  // leaves no kept desktop to go by.
  ShownDesktop::Look lookAt(const LeftPlace& place, Clock::time_point now) {
    std::vector<PixelRect> moving = drawing->drawnLately(now);
    std::vector<PixelRect> windows;
    {
      const std::lock_guard held(lock);
      for (const LeftPlace& left : leftPlaces) {
        if (!left.isStale && !left.isDone && left.number != place.number) moving.push_back(left.place);
      }
      if (place.isStart) {
        windows.push_back(screen);
      } else {
        for (const auto& [window, child] : children) {
          if (child.mapped && child.drawable) {
            windows.push_back(child.place.padded(shadowReach, screen.maxX(), screen.maxY()));
          }
        }
      }
    }
    return desktop->lookAt(place.place, moving, windows);
  }

  // Hands on every event the server sent before it answers a request sent now: what it did before
  // carrying out the requests sent so far is known then.
  void catchUp() {
    xcb_connection_t* xcb = connection->xcb();
    Xcb::answer<xcb_get_input_focus_reply_t>(xcb, xcb_get_input_focus(xcb), xcb_get_input_focus_reply);
    takeQueued();
  }

  // The events xcb read while waiting for a reply: all the server sent before it.
  void takeQueued() {
    while (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection->xcb())) take(Xcb::eventBytes(queued));
  }

  // Keeps the desktop where the screen shows it within `places` outside `hidden`, and outside where a window
  // showed before the server read the screen that was not heard of yet. Nothing when the manager stopped or
  // started anew meanwhile.
  void keep(const std::vector<PixelRect>& places, const std::vector<PixelRect>& hidden) {
    // Where only windows were drawn, as most of the time while something moves, there is nothing to keep.
    if (RectangleCuts::without(places, hidden).empty()) return;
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

  // After the events at hand: the desktop is kept where the manager drew, and places windows left are
  // looked at. Returns when the next place is to be looked at or changes its standing, or now when the
  // manager drew again meanwhile.
  std::optional<Clock::time_point> keepDesktop() {
    if (!watching) return std::nullopt;
    std::vector<PixelRect> places;
    std::vector<LeftPlace> due;
    bool started = false;
    {
      const std::lock_guard held(lock);
      const Clock::time_point now = Clock::now();
      places = std::move(drawnSinceKept);
      drawnSinceKept.clear();
      std::erase_if(leftPlaces, [&](LeftPlace& left) {
        if (!left.isStale && now - left.left >= limit) {
          // Whatever the manager drew at its start is long done; a place of ours it kept drawing is kept only
          // once quiet.
          if (left.isStart) {
            started = true;
          } else if (left.isDone || left.isQuiet(now)) {
            places.push_back(left.place);
          }
          left.isStale = true;
        } else if (left.isDue(now)) {
          due.push_back(left);
        }
        return left.isStale && now - left.left >= 2 * limit;
      });
    }
    // Looked at outside the lock, as reading the screen takes round trips.
    std::vector<std::pair<std::uint64_t, ShownDesktop::Look>> looks;
    for (const LeftPlace& left : due) looks.emplace_back(left.number, lookAt(left, Clock::now()));
    if (!looks.empty()) {
      // What the manager drew before the screen was read counts as drawn before the look.
      const std::shared_ptr<ShownDesktop> looking = desktop;
      takeQueued();
      if (desktop != looking) return Clock::now();
    }
    bool anyDone = false;
    std::vector<PixelRect> hidden;
    {
      const std::lock_guard held(lock);
      const Clock::time_point now = Clock::now();
      std::erase_if(leftPlaces, [&](LeftPlace& left) {
        const auto looked = std::ranges::find(looks, left.number, &std::pair<std::uint64_t, ShownDesktop::Look>::first);
        if (looked == looks.end()) return false;
        const ShownDesktop::Look& look = looked->second;
        if (left.lastLook != look.seen) {
          left.lastLook = look.seen;
          left.framesAtLook = screenDrawings;
        }
        // Where nothing could be read (the place lies where other places and windows are), the screen tells
        // nothing.
        const bool steady = look.read && screenDrawings >= left.framesAtLook + steadyFrames;
        if ((look.compared && look.showsDesktop) || steady || (!look.compared && left.hasSettled(now))) {
          left.isDone = true;
          anyDone = true;
          // Nothing of ours to wait for at a manager's start: its desktop is kept at once.
          started = started || left.isStart;
          return left.isStart;
        }
        left.nextLook = now + lookingEvery;
        return false;
      });
      hidden = covered();
    }
    if (anyDone) changed.notify_all();
    if (started) {
      keepWhole(hidden);
    } else if (!places.empty()) {
      keep(places, hidden);
    }
    std::unique_lock held(lock);
    const bool pending =
        std::ranges::any_of(leftPlaces, [](const LeftPlace& left) { return !left.isDone && !left.isStale; });
    if (!pending && followsWindows) {
      held.unlock();
      stopFollowingWindows();
      held.lock();
    }
    if (!drawnSinceKept.empty()) return Clock::now();
    std::optional<Clock::time_point> next;
    for (const LeftPlace& left : leftPlaces) {
      const Clock::time_point when = left.isStale                           ? left.left + 2 * limit
                                     : left.undrawn.empty() && !left.isDone ? left.nextLook
                                                                            : left.left + limit;
      next = next ? std::min(*next, when) : when;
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
      const Clock::time_point now = Clock::now();
      if (drawing->take(event, now)) return;
      const auto damaged = Xcb::event<xcb_damage_notify_event_t>(event);
      if (damaged.damage != damage) return;
      const PixelRect drawn{damaged.area.x, damaged.area.y, damaged.area.width, damaged.area.height};
      {
        const std::lock_guard held(lock);
        for (LeftPlace& left : leftPlaces) {
          if (!RectangleCuts::overlap(left.place, drawn)) continue;
          left.cover(drawn);
          // Another window's drawing, shown a frame later, does not hold a capture; the manager's own does.
          if (!drawing->unexplained(RectangleCuts::intersection(left.place, drawn), now).empty()) left.draw(now);
        }
        drawnSinceKept.push_back(drawn);
        if (drawing->unexplained(drawn, now).empty()) ++screenDrawings;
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
          drawing->forget(moved.window, false);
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
        drawing->forget(ended.window, true);
        const std::lock_guard held(lock);
        children.erase(ended.window);
        break;
      }
      case XCB_MAP_NOTIFY: {
        const auto shown = Xcb::event<xcb_map_notify_event_t>(event);
        if (shown.event != root) break;
        drawing->map(shown.window);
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
        drawing->unmap(gone.window);
        {
          const std::lock_guard held(lock);
          const auto child = children.find(gone.window);
          if (child == children.end() || !child->second.mapped) break;
          child->second.mapped = false;
          if (!child->second.drawable) break;
          const PixelRect left = RectangleCuts::intersection(child->second.place, screen);
          if (left.isEmpty()) break;
          leftPlaces.push_back(LeftPlace::of(++placesLeft, left, Clock::now()));
        }
        followWindows();
        break;
      }
      default:
        break;
    }
  }

  // A new child of the root, or one put there.
  void adopt(xcb_window_t window) {
    auto described = framesChildren(connection->xcb(), {window});
    for (const auto& [id, child] : described) {
      if (child.drawable && followsWindows) drawing->follow(id, child.mapped);
    }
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
  state->drawing = std::make_unique<WindowDrawing>(connection, state->damageEvent);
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
  // The watcher tells when the manager is done with a place. One left longer than the limit before the
  // capture holds it no more: the manager may never draw it (nothing changed there). One that goes stale
  // while the capture waits holds it to the limit.
  const auto holding = [&](const LeftPlace& left) {
    return RectangleCuts::overlap(left.place, area) && !left.isDone && began - left.left < state.limit;
  };
  for (;;) {
    if (state.heard == asked_) {
      if (!state.managerRuns) return Wait::noManager;
      if (std::ranges::none_of(state.leftPlaces, holding)) return Wait::drawn;
    }
    if (Clock::now() >= deadline) return Wait::limitReached;
    state.changed.wait_until(held, deadline);
  }
}

CompositorFrames::Standing CompositorFrames::standing(const PixelRect& place) const {
  const std::lock_guard held(state_->lock);
  if (!state_->managerRuns) return Standing::done;
  const PixelRect shown = RectangleCuts::intersection(place, state_->screen);
  const auto last = std::ranges::find_if(state_->leftPlaces.rbegin(), state_->leftPlaces.rend(),
                                         [&](const LeftPlace& left) { return left.place == shown; });
  if (last == state_->leftPlaces.rend()) return Standing::notHeard;
  return last->isDone || last->isStale ? Standing::done : Standing::drawing;
}

}  // namespace quorvel
