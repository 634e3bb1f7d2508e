/*
 * Makes and changes X windows over one xcb connection and reads back what the server holds. xcb
 * only queues a request, so the property, drawing, unmapping and raising calls end in sync(), a
 * round trip that proves the server has handled them. That says nothing of a window manager, which
 * acts in its own time: mapping therefore polls until the window is viewable, and
 * managerCaughtUp() polls for the manager's answer. create() builds on these pieces and maps last.
 * Failed waits are reported as test failures without stopping the caller.
 */
#include "Support/X11/TestClient.h"

#include <gtest/gtest.h>
#include <sys/uio.h>
#include <xcb/randr.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "QuorvelCore/Desktop/XcbReply.h"
#include "Support/Eventually.h"

namespace quorvel::testing {
namespace {

// Walks the screen's depths and takes the first TrueColor visual of depth 32; empty when the
// screen offers none.
std::optional<xcb_visualid_t> argbVisual(const xcb_screen_t* screen) {
  for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem > 0; xcb_depth_next(&depth)) {
    if (depth.data->depth != 32) continue;
    for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem > 0; xcb_visualtype_next(&visual)) {
      if (visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR) return visual.data->visual_id;
    }
  }
  return std::nullopt;
}

}  // namespace

// libxcb's own request of this kind miscounts its length and breaks the connection, so it is sent by hand:
// the window, the monitor, then its output if any.
bool TestClient::addMonitor(std::string_view name, bool primary, const PixelRect& rect, bool takesTheOutput) {
  xcb_randr_output_t output = 0;
  if (takesTheOutput) {
    const XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(xcb_, xcb_randr_get_screen_resources_current(xcb_, root_),
                                                     nullptr));
    // A screen without outputs is refused here, as the [0] below would read past the end of the
    // reply.
    if (resources == nullptr || xcb_randr_get_screen_resources_current_outputs_length(resources.get()) < 1)
      return false;
    output = xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
  }
  xcb_randr_monitor_info_t info{};
  info.name = atom(name);
  info.primary = primary;
  info.x = static_cast<std::int16_t>(rect.x);
  info.y = static_cast<std::int16_t>(rect.y);
  info.width = static_cast<std::uint16_t>(rect.width);
  info.height = static_cast<std::uint16_t>(rect.height);
  info.width_in_millimeters = 300;
  info.height_in_millimeters = 200;
  // The count has to agree with the parts sent below, since the server works out from it how many
  // outputs follow.
  info.nOutput = takesTheOutput ? 1 : 0;
  xcb_randr_set_monitor_request_t request{};
  request.window = root_;
  // xcb_send_request() uses the two entries in front of the vector it is given for itself, so the
  // real parts start at index 2.
  iovec parts[5];
  parts[2] = {&request, sizeof request};
  parts[3] = {&info, sizeof info};
  parts[4] = {&output, sizeof output};
  // With the output, 8 + 24 + 4 bytes make a request of 9 words; without it the last part is left
  // off and 8 words go out. xcb fills in the length from the parts.
  xcb_protocol_request_t protocol{takesTheOutput ? 3u : 2u, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
  // A checked request keeps its error for xcb_request_check(), which waits for the server's
  // verdict; unchecked, the error would turn up among the events instead.
  const xcb_void_cookie_t cookie{xcb_send_request(xcb_, XCB_REQUEST_CHECKED, parts + 2, &protocol)};
  const XcbReply<xcb_generic_error_t> error(xcb_request_check(xcb_, cookie));
  return error == nullptr;
}

TestClient::TestClient(const std::string& display) : xcb_(xcb_connect(display.c_str(), nullptr)) {
  EXPECT_EQ(xcb_connection_has_error(xcb_), 0) << "no connection to " << display;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
  root_ = screen->root;
  rootVisual_ = screen->root_visual;
}

// Closing the connection also makes the server destroy the windows created on it, so tests need
// not remove them one by one.
TestClient::~TestClient() { xcb_disconnect(xcb_); }

// Creates the atom if the server does not know the name yet. Each call is a round trip; a failed
// one gives XCB_ATOM_NONE.
xcb_atom_t TestClient::atom(std::string_view name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      xcb_, xcb_intern_atom(xcb_, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_window_t TestClient::create(const Window& window) {
  const xcb_window_t id = xcb_generate_id(xcb_);
  const auto x = static_cast<std::int16_t>(window.rect.x);
  const auto y = static_cast<std::int16_t>(window.rect.y);
  const auto width = static_cast<std::uint16_t>(window.rect.width);
  const auto height = static_cast<std::uint16_t>(window.rect.height);
  if (window.argb) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
    const auto visual = argbVisual(screen);
    EXPECT_TRUE(visual.has_value()) << "no 32-bit visual";
    // A window whose depth differs from its parent's cannot inherit the parent's colormap or
    // border, so it needs a colormap for its own visual and an explicit border pixel; without them
    // the server refuses it with a Match error.
    const xcb_colormap_t colormap = xcb_generate_id(xcb_);
    xcb_create_colormap(xcb_, XCB_COLORMAP_ALLOC_NONE, colormap, root_, *visual);
    // The values stand in the order of their mask bits, lowest first: background, border,
    // override-redirect, colormap. The order in which the mask is written does not matter.
    const std::uint32_t values[] = {window.colour, 0, window.overrideRedirect ? 1u : 0u, colormap};
    xcb_create_window(xcb_, 32, id, root_, x, y, width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, *visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
  } else {
    const std::uint32_t values[] = {window.colour, window.overrideRedirect ? 1u : 0u};
    xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, id, root_, x, y, width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      rootVisual_, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  }
  if (window.title) {
    setProperty(id, "_NET_WM_NAME", atom("UTF8_STRING"), 8, window.title->data(),
                static_cast<std::uint32_t>(window.title->size()));
  }
  if (window.appClass) {
    // WM_CLASS holds two strings, instance and class, each ended by a null byte: "Foo" becomes the
    // 8 bytes "Foo\0Foo\0".
    const std::string classes = *window.appClass + '\0' + *window.appClass + '\0';
    setProperty(id, "WM_CLASS", XCB_ATOM_STRING, 8, classes.data(), static_cast<std::uint32_t>(classes.size()));
  }
  if (window.processID) setCardinals(id, "_NET_WM_PID", {*window.processID});
  if (window.clientMachine) {
    setProperty(id, "WM_CLIENT_MACHINE", XCB_ATOM_STRING, 8, window.clientMachine->data(),
                static_cast<std::uint32_t>(window.clientMachine->size()));
  }
  // Where the program asked to be, so that a window manager keeps the position.
  std::uint32_t hints[18] = {};
  hints[0] = 1 | 4;  // USPosition | PPosition
  hints[1] = static_cast<std::uint32_t>(window.rect.x);
  hints[2] = static_cast<std::uint32_t>(window.rect.y);
  setProperty(id, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS, 32, hints, 18);
  // Mapped only after the properties are set, so that a window manager that reads them on the map
  // request finds them all.
  if (window.mapped) map(id);
  sync();
  return id;
}

// With a window manager the server hands the map request on to it, so a sync() would return too
// early. The first viewable query also flushes the queued request.
void TestClient::map(xcb_window_t window) {
  xcb_map_window(xcb_, window);
  waitUntilViewable(window);
}

// `count` is in items of `format` bits, not in bytes: the 18 size hints of format 32 are 72 bytes.
// An earlier value is replaced whole.
void TestClient::setProperty(xcb_window_t window, std::string_view name, xcb_atom_t type, std::uint8_t format,
                             const void* data, std::uint32_t count) {
  xcb_change_property(xcb_, XCB_PROP_MODE_REPLACE, window, atom(name), type, format, count, data);
  sync();
}

void TestClient::setCardinals(xcb_window_t window, std::string_view name, const std::vector<std::uint32_t>& values) {
  setProperty(window, name, XCB_ATOM_CARDINAL, 32, values.data(), static_cast<std::uint32_t>(values.size()));
}

void TestClient::setWindows(xcb_window_t window, std::string_view name, const std::vector<xcb_window_t>& values) {
  setProperty(window, name, XCB_ATOM_WINDOW, 32, values.data(), static_cast<std::uint32_t>(values.size()));
}

void TestClient::setAtoms(xcb_window_t window, std::string_view name, const std::vector<std::string>& atomNames) {
  std::vector<xcb_atom_t> atoms;
  for (const std::string& each : atomNames) atoms.push_back(atom(each));
  setProperty(window, name, XCB_ATOM_ATOM, 32, atoms.data(), static_cast<std::uint32_t>(atoms.size()));
}

std::string TestClient::property(xcb_window_t window, std::string_view name, xcb_atom_t type) {
  // The length is asked for in 4-byte units: 16384 of them are 65536 bytes.
  const XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(xcb_, xcb_get_property(xcb_, 0, window, atom(name), type, 0, 16384), nullptr));
  // For a property of another type the server reports the real type and no value, and for a
  // missing one the type None. The caller has to name the exact type, as asking for any type would
  // come back empty too.
  if (reply == nullptr || reply->type != type) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::vector<xcb_atom_t> TestClient::atoms(xcb_window_t window, std::string_view name) {
  const std::string bytes = property(window, name, XCB_ATOM_ATOM);
  std::vector<xcb_atom_t> values(bytes.size() / sizeof(xcb_atom_t));
  // Copied rather than cast, as the bytes of a string need not be aligned for atoms; 12 bytes give
  // 3 atoms.
  if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(xcb_atom_t));
  return values;
}

void TestClient::draw(xcb_window_t window, const PixelImage& picture) {
  const xcb_gcontext_t context = xcb_generate_id(xcb_);
  xcb_create_gc(xcb_, context, window, 0, nullptr);
  // Bands small enough for a request of the core protocol.
  const std::int64_t bandRows = std::max<std::int64_t>(1, 200'000 / picture.bytesPerRow);
  // A picture 1280 wide has rows of 5120 bytes, so a band is 39 rows, and 800 rows go out as 20
  // full bands and a last one of 20. The rows must be packed, 4 bytes to a pixel, because the
  // request carries the width but no row stride.
  for (std::int64_t top = 0; top < picture.height; top += bandRows) {
    const std::int64_t rows = std::min(bandRows, picture.height - top);
    xcb_put_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, context, static_cast<std::uint16_t>(picture.width),
                  static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0, 24,
                  static_cast<std::uint32_t>(rows * picture.bytesPerRow),
                  picture.bgra.bytes().data() + top * picture.bytesPerRow);
  }
  xcb_free_gc(xcb_, context);
  sync();
}

// Writes blue first: 0x102030 becomes the bytes 30 20 10 FF. The width must be above zero, since
// draw() divides by the bytes of a row.
void TestClient::fill(xcb_window_t window, std::int64_t width, std::int64_t height, std::uint32_t colour) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4));
  for (std::size_t at = 0; at < bytes.size(); at += 4) {
    bytes[at] = colour & 0xFF;
    bytes[at + 1] = (colour >> 8) & 0xFF;
    bytes[at + 2] = (colour >> 16) & 0xFF;
    bytes[at + 3] = 0xFF;
  }
  draw(window, PixelImage{width, height, width * 4, PixelBytes(std::move(bytes))});
}

void TestClient::unmap(xcb_window_t window) {
  xcb_unmap_window(xcb_, window);
  sync();
}

// Where a window manager redirects configuration, the return means only that the request was
// passed on; managerCaughtUp() waits for the manager to have dealt with it.
void TestClient::raise(xcb_window_t window) {
  const std::uint32_t above = XCB_STACK_MODE_ABOVE;
  xcb_configure_window(xcb_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  sync();
}

// Sets all four values whatever the client asked for, as the server fills the fields it left out
// with the window's present geometry. The request stays in xcb's queue until something flushes it.
void TestClient::grant(const xcb_configure_request_event_t& request) {
  const std::uint32_t values[] = {static_cast<std::uint32_t>(request.x), static_cast<std::uint32_t>(request.y),
                                  request.width, request.height};
  xcb_configure_window(xcb_, request.window,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
}

// The focus itself is of no interest: the request has a reply, and the server handles one
// connection's requests in order, so the reply comes after everything queued before it.
void TestClient::sync() { std::free(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr)); }

// A window that is gone gives no reply and counts as not viewable.
bool TestClient::isViewable(xcb_window_t window) {
  const XcbReply<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(xcb_, xcb_get_window_attributes(xcb_, window), nullptr));
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The probe is never mapped, so the manager has no cause to manage it.
void TestClient::managerCaughtUp() {
  const xcb_window_t probe = xcb_generate_id(xcb_);
  xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, probe, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  const xcb_client_message_event_t request = clientMessage(probe, atom("_NET_REQUEST_FRAME_EXTENTS"));
  // Sent to the root with the substructure masks, as that is where a window manager listens for
  // such requests.
  xcb_send_event(xcb_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(xcb_);
  const bool answered = eventually([&] { return !property(probe, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL).empty(); });
  EXPECT_TRUE(answered) << "the window manager never answered: it hung";
  // Destroyed only after the wait, because the manager writes its answer on the probe itself.
  xcb_destroy_window(xcb_, probe);
  xcb_flush(xcb_);
}

void TestClient::waitUntilViewable(xcb_window_t window) {
  const bool viewable = eventually([&] { return isViewable(window); });
  EXPECT_TRUE(viewable) << "window " << window << " never became viewable: it hung";
}

// Format 32 makes the server treat the data as five 32-bit words and swap their bytes for a client
// of the other byte order. Words the caller leaves out are zero.
xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type, std::array<std::uint32_t, 5> data) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  std::copy(data.begin(), data.end(), message.data.data32);
  return message;
}

}  // namespace quorvel::testing
