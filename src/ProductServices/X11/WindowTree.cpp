/*
 * Builds the list of ContentWindow records in stages: the root's children are listed, each is
 * paired with its client, the pairs are put in order, and each is then described. Within a stage
 * the requests for all windows go out before the first reply is awaited, so a stage costs about
 * one round trip instead of one per window. Cookies are matched to windows by index, so parallel
 * vectors must keep the same order. A window may vanish between stages; its missing replies leave
 * fields at their defaults rather than failing the read.
 */
#include "ProductServices/X11/WindowTree.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "ProductServices/X11/PropertyText.h"
#include "ProductServices/X11/WindowOwnerProcess.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel::WindowTree {
namespace {

// Caps, in 32-bit units, of what is read from another client's property.
constexpr std::uint32_t textLongs = 1024;
constexpr std::uint32_t classLongs = 256;
constexpr std::uint32_t atomListLongs = 64;
constexpr std::uint32_t hostNameLongs = 64;
// One unit holds one window ID, so up to 65536 windows, or 256 KiB, are asked for.
constexpr std::uint32_t windowListLongs = 65536;
// How deep a window manager's frame may nest the client below the top-level.
constexpr int clientDepth = 3;
// The EWMH desktop number of a window shown on every desktop; describe() also assumes it for a
// window that names no desktop.
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

// Gathered once per read and handed to the helpers. The connection caches the atoms, so only the
// first read pays a round trip for each name.
struct Atoms {
  xcb_atom_t wmState, netWmPid, netWmName, utf8String, netWmState, stateHidden, stateAbove, netWmWindowType,
      netWmDesktop, netCurrentDesktop, opacity, supportingCheck, clientListStacking, panelMarker;
  std::vector<xcb_atom_t> floatingTypes;

  Atoms(const X11Connection& c, const std::string& marker)
      : wmState(c.atom("WM_STATE")),
        netWmPid(c.atom("_NET_WM_PID")),
        netWmName(c.atom("_NET_WM_NAME")),
        utf8String(c.atom("UTF8_STRING")),
        netWmState(c.atom("_NET_WM_STATE")),
        stateHidden(c.atom("_NET_WM_STATE_HIDDEN")),
        stateAbove(c.atom("_NET_WM_STATE_ABOVE")),
        netWmWindowType(c.atom("_NET_WM_WINDOW_TYPE")),
        netWmDesktop(c.atom("_NET_WM_DESKTOP")),
        netCurrentDesktop(c.atom("_NET_CURRENT_DESKTOP")),
        opacity(c.atom("_NET_WM_WINDOW_OPACITY")),
        supportingCheck(c.atom("_NET_SUPPORTING_WM_CHECK")),
        clientListStacking(c.atom("_NET_CLIENT_LIST_STACKING")),
        panelMarker(c.atom(marker)),
        floatingTypes{c.atom("_NET_WM_WINDOW_TYPE_DOCK"), c.atom("_NET_WM_WINDOW_TYPE_NOTIFICATION"),
                      c.atom("_NET_WM_WINDOW_TYPE_MENU"), c.atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"),
                      c.atom("_NET_WM_WINDOW_TYPE_POPUP_MENU")} {}
};

// A child of the root and the window whose properties speak for it. The two are equal until
// findClients() finds a deeper client; geometry is taken from the first, title and state from the
// second.
struct TopLevel {
  xcb_window_t window = 0;
  xcb_window_t client = 0;
  bool overrideRedirect = false;
  bool viewable = false;
};

// Uses up the cookie and copies the IDs out before the reply is freed. The protocol lists children
// from the bottom up, which the ordering below relies on. A window that is gone gives an empty
// list.
std::vector<xcb_window_t> children(xcb_connection_t* xcb, xcb_query_tree_cookie_t cookie) {
  const auto tree = Xcb::answer<xcb_query_tree_reply_t>(xcb, cookie, xcb_query_tree_reply);
  if (!tree.reply) return {};
  const xcb_window_t* first = xcb_query_tree_children(tree.reply.get());
  return {first, first + xcb_query_tree_children_length(tree.reply.get())};
}

// The client inside each top-level: the first window, searched level by level, that carries WM_STATE;
// the top-level itself when none does. Each level is asked for all top-levels at once.
void findClients(xcb_connection_t* xcb, std::vector<TopLevel>& tops, xcb_atom_t wmState) {
  // A level mixes windows of many top-levels, so each carries the index of the one it descends
  // from.
  struct Candidate {
    std::size_t top;
    xcb_window_t window;
  };
  std::vector<Candidate> level;
  for (std::size_t index = 0; index < tops.size(); ++index) level.push_back({index, tops[index].window});
  std::vector<bool> found(tops.size(), false);
  // Depth 0 is the top-level itself, so four levels are looked at. With WM_STATE on window 12
  // inside 11 inside frame 10, depth 0 asks 10, depth 1 asks 11, and depth 2 asks 12 and makes it
  // the client.
  for (int depth = 0; depth <= clientDepth && !level.empty(); ++depth) {
    std::vector<xcb_get_property_cookie_t> states;
    // A length of 0 transfers no value, as only the presence of the property matters.
    for (const Candidate& each : level) states.push_back(Xcb::requestProperty(xcb, each.window, wmState, 0, 0));
    for (std::size_t index = 0; index < level.size(); ++index) {
      const bool carries = Xcb::property(xcb, states[index], XCB_GET_PROPERTY_TYPE_ANY).has_value();
      // Of several carriers in one level the first wins. The reply is fetched before this test, so
      // that no cookie is left unanswered.
      if (carries && !found[level[index].top]) {
        found[level[index].top] = true;
        tops[level[index].top].client = level[index].window;
      }
    }
    std::vector<Candidate> searched;
    std::vector<xcb_query_tree_cookie_t> trees;
    for (const Candidate& each : level) {
      // A top-level whose client is known is searched no deeper, which keeps a nested WM_STATE
      // from replacing it.
      if (found[each.top]) continue;
      searched.push_back(each);
      trees.push_back(xcb_query_tree(xcb, each.window));
    }
    level.clear();
    for (std::size_t index = 0; index < searched.size(); ++index) {
      for (const xcb_window_t child : children(xcb, trees[index])) level.push_back({searched[index].top, child});
    }
  }
}

// The root's children from the bottom up, each with its client.
std::vector<TopLevel> topLevels(const X11Connection& connection, const Atoms& atoms) {
  xcb_connection_t* xcb = connection.xcb();
  const std::vector<xcb_window_t> windows = children(xcb, xcb_query_tree(xcb, connection.root()));
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  for (const xcb_window_t window : windows) cookies.push_back(xcb_get_window_attributes(xcb, window));
  std::vector<TopLevel> result;
  for (std::size_t index = 0; index < windows.size(); ++index) {
    const auto attributes =
        Xcb::answer<xcb_get_window_attributes_reply_t>(xcb, cookies[index], xcb_get_window_attributes_reply);
    // No reply means the window went away after the tree was read. Input-only windows have no
    // pixels to show.
    if (!attributes.reply || attributes.reply->_class == XCB_WINDOW_CLASS_INPUT_ONLY) continue;
    // The window starts as its own client, which stands if findClients() finds none.
    result.push_back({windows[index], windows[index], attributes.reply->override_redirect != 0,
                      attributes.reply->map_state == XCB_MAP_STATE_VIEWABLE});
  }
  findClients(xcb, result, atoms.wmState);
  return result;
}

// The managed clients from the bottom up, when a window manager that speaks EWMH runs.
std::optional<std::vector<xcb_window_t>> managedStacking(const X11Connection& connection, const Atoms& atoms) {
  xcb_connection_t* xcb = connection.xcb();
  const auto check = Xcb::readCardinal(xcb, connection.root(), atoms.supportingCheck, XCB_ATOM_WINDOW);
  // The root names a check window, which must name itself in the same property. This rules out a
  // value left on the root by a window manager that has ended, whose check window is gone.
  if (!check || Xcb::readCardinal(xcb, *check, atoms.supportingCheck, XCB_ATOM_WINDOW) != check) return std::nullopt;
  const auto list =
      Xcb::readProperty(xcb, connection.root(), atoms.clientListStacking, XCB_ATOM_WINDOW, windowListLongs);
  if (!list) return std::nullopt;
  return list->longs();
}

// Orders in three groups: override-redirect windows, then managed ones by the stacking list, then
// the rest. With the root's children A, B, M, C from the bottom up, M override-redirect and the
// list B, A, the result is M, A, B, C.
std::vector<TopLevel> frontToBack(const X11Connection& connection, const Atoms& atoms) {
  std::vector<TopLevel> bottomUp = topLevels(connection, atoms);
  const auto managed = managedStacking(connection, atoms);
  if (!managed) return {bottomUp.rbegin(), bottomUp.rend()};
  std::vector<TopLevel> ordered;
  for (auto each = bottomUp.rbegin(); each != bottomUp.rend(); ++each) {
    if (each->overrideRedirect) ordered.push_back(*each);
  }
  std::unordered_set<xcb_window_t> taken;
  for (auto client = managed->rbegin(); client != managed->rend(); ++client) {
    // The list may name either the client or the top-level, so both are compared.
    const auto found = std::ranges::find_if(
        bottomUp, [&](const TopLevel& top) { return top.client == *client || top.window == *client; });
    // Override-redirect windows are already placed, and the insertion fails for a top-level met
    // before, so a window listed twice appears once.
    if (found != bottomUp.end() && !found->overrideRedirect && taken.insert(found->window).second) {
      ordered.push_back(*found);
    }
  }
  // Windows the list leaves out go to the back instead of being dropped.
  for (auto each = bottomUp.rbegin(); each != bottomUp.rend(); ++each) {
    if (!each->overrideRedirect && !taken.contains(each->window)) ordered.push_back(*each);
  }
  return ordered;
}

bool containsAny(const std::vector<std::uint32_t>& items, const std::vector<xcb_atom_t>& wanted) {
  return std::ranges::any_of(items,
                             [&](std::uint32_t item) { return std::ranges::find(wanted, item) != wanted.end(); });
}

// Every read one window needs, asked for at once.
struct Requests {
  xcb_get_geometry_cookie_t geometry;
  // Marker and opacity are asked of both client and top-level, since either may carry them.
  // Without a frame these are one window, asked twice.
  xcb_get_property_cookie_t pid, machine, classes, netName, name, states, types, desktop, opacity, frameOpacity, marker,
      frameMarker;

  Requests(xcb_connection_t* xcb, const TopLevel& top, const Atoms& atoms)
      : geometry(xcb_get_geometry(xcb, top.window)),
        pid(Xcb::requestProperty(xcb, top.client, atoms.netWmPid, XCB_ATOM_CARDINAL, 1)),
        machine(Xcb::requestProperty(xcb, top.client, XCB_ATOM_WM_CLIENT_MACHINE, XCB_GET_PROPERTY_TYPE_ANY,
                                     hostNameLongs)),
        classes(Xcb::requestProperty(xcb, top.client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, classLongs)),
        netName(Xcb::requestProperty(xcb, top.client, atoms.netWmName, atoms.utf8String, textLongs)),
        name(Xcb::requestProperty(xcb, top.client, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, textLongs)),
        states(Xcb::requestProperty(xcb, top.client, atoms.netWmState, XCB_ATOM_ATOM, atomListLongs)),
        types(Xcb::requestProperty(xcb, top.client, atoms.netWmWindowType, XCB_ATOM_ATOM, atomListLongs)),
        desktop(Xcb::requestProperty(xcb, top.client, atoms.netWmDesktop, XCB_ATOM_CARDINAL, 1)),
        opacity(Xcb::requestProperty(xcb, top.client, atoms.opacity, XCB_ATOM_CARDINAL, 1)),
        frameOpacity(Xcb::requestProperty(xcb, top.window, atoms.opacity, XCB_ATOM_CARDINAL, 1)),
        marker(Xcb::requestProperty(xcb, top.client, atoms.panelMarker, XCB_GET_PROPERTY_TYPE_ANY, 0)),
        frameMarker(Xcb::requestProperty(xcb, top.window, atoms.panelMarker, XCB_GET_PROPERTY_TYPE_ANY, 0)) {}
};

// A property that is present but holds no items counts as absent.
std::optional<std::uint32_t> firstLong(const std::optional<Xcb::Property>& property) {
  if (!property) return std::nullopt;
  const auto items = property->longs();
  if (items.empty()) return std::nullopt;
  return items.front();
}

// A text _NET_WM_NAME decides alone, even when empty; WM_NAME is consulted only without it.
// WM_NAME is decoded by its own type, and a type other than UTF8_STRING or STRING, such as
// COMPOUND_TEXT, gives no title.
std::optional<std::string> title(const std::optional<Xcb::Property>& netName, const std::optional<Xcb::Property>& name,
                                 const Atoms& atoms) {
  if (netName && netName->format == 8) return PropertyText::nonEmpty(PropertyText::utf8(netName->bytes));
  if (!name || name->format != 8) return std::nullopt;
  if (name->type == atoms.utf8String) return PropertyText::nonEmpty(PropertyText::utf8(name->bytes));
  if (name->type == XCB_ATOM_STRING) return PropertyText::nonEmpty(PropertyText::latin1(name->bytes));
  return std::nullopt;
}

// The machine a client names, as text; an empty name for a value that is not text.
std::optional<std::string> machineName(const std::optional<Xcb::Property>& machine) {
  if (!machine) return std::nullopt;
  return machine->format == 8 ? PropertyText::latin1(machine->bytes) : std::string();
}

// Collects the replies to one window's Requests. Each cookie is answered once here, so the same
// Requests cannot be described twice.
ContentWindow describe(xcb_connection_t* xcb, const TopLevel& top, const Requests& asked, const Atoms& atoms,
                       std::uint32_t currentDesktop, std::string_view host) {
  ContentWindow window;
  window.id = WindowID{top.client};
  window.topLevel = top.window;
  if (const auto geometry = Xcb::answer<xcb_get_geometry_reply_t>(xcb, asked.geometry, xcb_get_geometry_reply);
      geometry.reply) {
    const auto& g = *geometry.reply;
    // X reports the position of the border's outer corner but a size without the border, so the
    // border is added on both sides: 800 wide with a border of 2 gives 804. The top-level's parent
    // is the root, so the position is in root pixels.
    window.frame = {g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width};
  }
  // A process ID means something only on the machine that gave it out, so the client's machine
  // name and this host's go along with it.
  window.processID =
      WindowOwnerProcess::owner(firstLong(Xcb::property(xcb, asked.pid, XCB_ATOM_CARDINAL)),
                                machineName(Xcb::property(xcb, asked.machine, XCB_GET_PROPERTY_TYPE_ANY)), host);
  if (const auto classes = Xcb::property(xcb, asked.classes, XCB_ATOM_STRING); classes && classes->format == 8) {
    // WM_CLASS holds two strings, the instance name and the class name, each ended by a NUL, hence
    // the pick by index.
    window.appName = PropertyText::nonEmpty(PropertyText::latin1(PropertyText::listItem(classes->bytes, 1)));
  }
  const auto netName = Xcb::property(xcb, asked.netName, atoms.utf8String);
  const auto name = Xcb::property(xcb, asked.name, XCB_GET_PROPERTY_TYPE_ANY);
  window.title = title(netName, name, atoms);

  const auto states = Xcb::property(xcb, asked.states, XCB_ATOM_ATOM);
  const std::vector<std::uint32_t> stateAtoms = states ? states->longs() : std::vector<std::uint32_t>{};
  const auto types = Xcb::property(xcb, asked.types, XCB_ATOM_ATOM);
  const bool clientMarked = Xcb::property(xcb, asked.marker, XCB_GET_PROPERTY_TYPE_ANY).has_value();
  const bool frameMarked = Xcb::property(xcb, asked.frameMarker, XCB_GET_PROPERTY_TYPE_ANY).has_value();
  window.isPanel = clientMarked || frameMarked;
  // One of these signs is enough for layer 1. A window may list several types, and a single
  // floating one among them counts.
  const bool floats = top.overrideRedirect || window.isPanel || containsAny(stateAtoms, {atoms.stateAbove}) ||
                      (types && containsAny(types->longs(), atoms.floatingTypes));
  window.layer = floats ? 1 : 0;

  const std::uint32_t desktop = firstLong(Xcb::property(xcb, asked.desktop, XCB_ATOM_CARDINAL)).value_or(allDesktops);
  const auto clientOpacity = firstLong(Xcb::property(xcb, asked.opacity, XCB_ATOM_CARDINAL));
  const auto frameOpacity = firstLong(Xcb::property(xcb, asked.frameOpacity, XCB_ATOM_CARDINAL));
  // The client's value takes precedence; the top-level's is used only when the client has none.
  const auto opacity = clientOpacity ? clientOpacity : frameOpacity;
  // This tells whether the window is shown at all, not whether others cover it. An absent opacity
  // compares unequal to 0 and so counts as visible; only an explicit 0 hides the window.
  window.isOnScreen = top.viewable && !containsAny(stateAtoms, {atoms.stateHidden}) &&
                      (desktop == allDesktops || desktop == currentDesktop) && opacity != 0u;
  return window;
}

}  // namespace

std::vector<ContentWindow> read(const X11Connection& connection, const std::string& panelMarkerAtom) {
  xcb_connection_t* xcb = connection.xcb();
  const Atoms atoms(connection, panelMarkerAtom);
  // Without the property desktop 0 is assumed, so windows that name no desktop or all desktops
  // still pass the test in describe().
  const std::uint32_t currentDesktop =
      Xcb::readCardinal(xcb, connection.root(), atoms.netCurrentDesktop, XCB_ATOM_CARDINAL).value_or(0);
  const std::vector<TopLevel> tops = frontToBack(connection, atoms);
  std::vector<Requests> asked;
  asked.reserve(tops.size());
  // All requests are queued before the first describe() waits, so the replies for later windows
  // are already on their way.
  for (const TopLevel& top : tops) asked.emplace_back(xcb, top, atoms);
  const std::string host = WindowOwnerProcess::thisHost();
  std::vector<ContentWindow> windows;
  for (std::size_t index = 0; index < tops.size(); ++index) {
    windows.push_back(describe(xcb, tops[index], asked[index], atoms, currentDesktop, host));
  }
  return windows;
}

}  // namespace quorvel::WindowTree
