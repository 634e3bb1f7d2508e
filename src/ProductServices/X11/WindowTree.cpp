#include "ProductServices/X11/WindowTree.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "ProductServices/X11/PropertyText.h"
#include "ProductServices/X11/Xcb.h"

namespace quorvel::WindowTree {
namespace {

// Caps, in 32-bit units, of what is read from another client's property.
constexpr std::uint32_t textLongs = 1024;
constexpr std::uint32_t classLongs = 256;
constexpr std::uint32_t atomListLongs = 64;
constexpr std::uint32_t windowListLongs = 65536;
// How deep a window manager's frame may nest the client below the top-level.
constexpr int clientDepth = 3;
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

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

struct TopLevel {
  xcb_window_t window = 0;
  xcb_window_t client = 0;
  bool overrideRedirect = false;
  bool viewable = false;
};

std::vector<xcb_window_t> children(xcb_connection_t* xcb, xcb_window_t window) {
  const auto tree = Xcb::answer<xcb_query_tree_reply_t>(xcb, xcb_query_tree(xcb, window), xcb_query_tree_reply);
  if (!tree.reply) return {};
  const xcb_window_t* first = xcb_query_tree_children(tree.reply.get());
  return {first, first + xcb_query_tree_children_length(tree.reply.get())};
}

bool hasProperty(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t property) {
  return Xcb::readProperty(xcb, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0).has_value();
}

std::optional<xcb_window_t> clientBelow(xcb_connection_t* xcb, xcb_window_t window, xcb_atom_t wmState, int depth) {
  if (hasProperty(xcb, window, wmState)) return window;
  if (depth == 0) return std::nullopt;
  for (const xcb_window_t child : children(xcb, window)) {
    if (const auto found = clientBelow(xcb, child, wmState, depth - 1)) return found;
  }
  return std::nullopt;
}

// The root's children from the bottom up, each with its client.
std::vector<TopLevel> topLevels(const X11Connection& connection, const Atoms& atoms) {
  xcb_connection_t* xcb = connection.xcb();
  const std::vector<xcb_window_t> windows = children(xcb, connection.root());
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  for (const xcb_window_t window : windows) cookies.push_back(xcb_get_window_attributes(xcb, window));
  std::vector<TopLevel> result;
  for (std::size_t index = 0; index < windows.size(); ++index) {
    const auto attributes =
        Xcb::answer<xcb_get_window_attributes_reply_t>(xcb, cookies[index], xcb_get_window_attributes_reply);
    if (!attributes.reply || attributes.reply->_class == XCB_WINDOW_CLASS_INPUT_ONLY) continue;
    const xcb_window_t client = clientBelow(xcb, windows[index], atoms.wmState, clientDepth).value_or(windows[index]);
    result.push_back({windows[index], client, attributes.reply->override_redirect != 0,
                      attributes.reply->map_state == XCB_MAP_STATE_VIEWABLE});
  }
  return result;
}

// The managed clients from the bottom up, when a window manager that speaks EWMH runs.
std::optional<std::vector<xcb_window_t>> managedStacking(const X11Connection& connection, const Atoms& atoms) {
  xcb_connection_t* xcb = connection.xcb();
  const auto check = Xcb::readCardinal(xcb, connection.root(), atoms.supportingCheck, XCB_ATOM_WINDOW);
  if (!check || Xcb::readCardinal(xcb, *check, atoms.supportingCheck, XCB_ATOM_WINDOW) != check) return std::nullopt;
  const auto list =
      Xcb::readProperty(xcb, connection.root(), atoms.clientListStacking, XCB_ATOM_WINDOW, windowListLongs);
  if (!list) return std::nullopt;
  return list->longs();
}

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
    const auto found = std::ranges::find_if(
        bottomUp, [&](const TopLevel& top) { return top.client == *client || top.window == *client; });
    if (found != bottomUp.end() && !found->overrideRedirect && taken.insert(found->window).second) {
      ordered.push_back(*found);
    }
  }
  for (auto each = bottomUp.rbegin(); each != bottomUp.rend(); ++each) {
    if (!each->overrideRedirect && !taken.contains(each->window)) ordered.push_back(*each);
  }
  return ordered;
}

bool containsAny(const std::vector<std::uint32_t>& items, const std::vector<xcb_atom_t>& wanted) {
  return std::ranges::any_of(items,
                             [&](std::uint32_t item) { return std::ranges::find(wanted, item) != wanted.end(); });
}

std::optional<std::string> title(xcb_connection_t* xcb, xcb_window_t window, const Atoms& atoms) {
  if (const auto name = Xcb::readProperty(xcb, window, atoms.netWmName, atoms.utf8String, textLongs)) {
    return PropertyText::nonEmpty(PropertyText::utf8(name->bytes));
  }
  const auto name = Xcb::readProperty(xcb, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, textLongs);
  if (!name || name->format != 8) return std::nullopt;
  if (name->type == atoms.utf8String) return PropertyText::nonEmpty(PropertyText::utf8(name->bytes));
  if (name->type == XCB_ATOM_STRING) return PropertyText::nonEmpty(PropertyText::latin1(name->bytes));
  return std::nullopt;
}

ContentWindow describe(xcb_connection_t* xcb, const TopLevel& top, const Atoms& atoms, std::uint32_t currentDesktop) {
  ContentWindow window;
  window.id = WindowID{top.client};
  window.topLevel = top.window;
  if (const auto geometry =
          Xcb::answer<xcb_get_geometry_reply_t>(xcb, xcb_get_geometry(xcb, top.window), xcb_get_geometry_reply);
      geometry.reply) {
    const auto& g = *geometry.reply;
    window.frame = {g.x, g.y, g.width + 2 * g.border_width, g.height + 2 * g.border_width};
  }
  if (const auto pid = Xcb::readCardinal(xcb, top.client, atoms.netWmPid, XCB_ATOM_CARDINAL);
      pid && *pid <= 0x7FFFFFFF) {
    window.processID = static_cast<std::int32_t>(*pid);
  }
  if (const auto classes = Xcb::readProperty(xcb, top.client, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, classLongs);
      classes && classes->format == 8) {
    window.appName = PropertyText::nonEmpty(PropertyText::latin1(PropertyText::listItem(classes->bytes, 1)));
  }
  window.title = title(xcb, top.client, atoms);

  const auto states = Xcb::readProperty(xcb, top.client, atoms.netWmState, XCB_ATOM_ATOM, atomListLongs);
  const std::vector<std::uint32_t> stateAtoms = states ? states->longs() : std::vector<std::uint32_t>{};
  const auto types = Xcb::readProperty(xcb, top.client, atoms.netWmWindowType, XCB_ATOM_ATOM, atomListLongs);
  window.isPanel = hasProperty(xcb, top.client, atoms.panelMarker) || hasProperty(xcb, top.window, atoms.panelMarker);
  const bool floats = top.overrideRedirect || window.isPanel || containsAny(stateAtoms, {atoms.stateAbove}) ||
                      (types && containsAny(types->longs(), atoms.floatingTypes));
  window.layer = floats ? 1 : 0;

  const std::uint32_t desktop =
      Xcb::readCardinal(xcb, top.client, atoms.netWmDesktop, XCB_ATOM_CARDINAL).value_or(allDesktops);
  const auto opacity = Xcb::readCardinal(xcb, top.client, atoms.opacity, XCB_ATOM_CARDINAL).or_else([&] {
    return Xcb::readCardinal(xcb, top.window, atoms.opacity, XCB_ATOM_CARDINAL);
  });
  window.isOnScreen = top.viewable && !containsAny(stateAtoms, {atoms.stateHidden}) &&
                      (desktop == allDesktops || desktop == currentDesktop) && opacity != 0u;
  return window;
}

}  // namespace

std::vector<ContentWindow> read(const X11Connection& connection, const std::string& panelMarkerAtom) {
  xcb_connection_t* xcb = connection.xcb();
  const Atoms atoms(connection, panelMarkerAtom);
  const std::uint32_t currentDesktop =
      Xcb::readCardinal(xcb, connection.root(), atoms.netCurrentDesktop, XCB_ATOM_CARDINAL).value_or(0);
  std::vector<ContentWindow> windows;
  for (const TopLevel& top : frontToBack(connection, atoms))
    windows.push_back(describe(xcb, top, atoms, currentDesktop));
  return windows;
}

}  // namespace quorvel::WindowTree
