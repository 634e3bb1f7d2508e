/*
 * Opens the display, finds out which extensions can be used, and then serves atoms and off-screen
 * window pixels from that one connection. The constructor does all the probing, so the extension
 * flags do not change afterwards. Keeping window pixels is counted: keepWindowPixels() adds one
 * lasting keeper, each lease adds one and drops it when it ends, and the server is told only at
 * the first and last. The atom cache and the keeper count each have their own lock.
 */
#include "ProductServices/X11/X11Connection.h"

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/render.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "ProductServices/X11/Xcb.h"

namespace quorvel {
namespace {

// The data belongs to xcb's cache for the connection and must not be freed.
bool present(xcb_connection_t* connection, xcb_extension_t* extension) {
  const xcb_query_extension_reply_t* data = xcb_get_extension_data(connection, extension);
  return data != nullptr && data->present;
}

// Asks the server directly, for an extension that has no xcb_extension_t here to look up.
bool presentByName(xcb_connection_t* connection, std::string_view name) {
  const auto answered = Xcb::answer<xcb_query_extension_reply_t>(
      connection, xcb_query_extension(connection, static_cast<std::uint16_t>(name.size()), name.data()),
      xcb_query_extension_reply);
  return answered.reply && answered.reply->present;
}

}  // namespace

Expected<std::shared_ptr<X11Connection>, int> X11Connection::open(const std::string& displayName) {
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screen);
  // xcb_connect() returns an object even on failure, and that object must still be disconnected.
  if (const int error = xcb_connection_has_error(connection); error != 0) {
    xcb_disconnect(connection);
    return unexpected(error);
  }
  // Named as it was reached, so that connections opened by either name are known to share the display.
  const char* fromEnvironment = std::getenv("DISPLAY");
  std::string reached = !displayName.empty() || fromEnvironment == nullptr ? displayName : fromEnvironment;
  // The constructor is private, which rules out std::make_shared. Shared ownership is required, as
  // leaseWindowPixels() calls weak_from_this().
  return std::shared_ptr<X11Connection>(new X11Connection(connection, screen, std::move(reached)));
}

X11Connection::X11Connection(xcb_connection_t* connection, int screen, std::string displayName)
    : connection_(connection), screen_(screen), displayName_(std::move(displayName)) {
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Screens vary in length within the setup data, so they can only be stepped through, not
  // indexed.
  for (int index = 0; index < screen && screens.rem > 0; ++index) xcb_screen_next(&screens);
  root_ = screens.data->root;
  rootDepth_ = screens.data->root_depth;
  rootVisual_ = screens.data->root_visual;

  // Each extension answers only once its version has been asked for.
  extensions_.shm = present(connection, &xcb_shm_id);
  if (present(connection, &xcb_composite_id)) {
    const auto version = Xcb::answer<xcb_composite_query_version_reply_t>(
        connection, xcb_composite_query_version(connection, 0, 4), xcb_composite_query_version_reply);
    // Version 0.2 brought naming a window's off-screen pixmap. So 0.4 and 1.0 pass, 0.1 does not.
    extensions_.composite = version.reply && (version.reply->major_version > 0 || version.reply->minor_version >= 2);
  }
  if (present(connection, &xcb_randr_id)) {
    const auto version = Xcb::answer<xcb_randr_query_version_reply_t>(
        connection, xcb_randr_query_version(connection, 1, 5), xcb_randr_query_version_reply);
    extensions_.monitors = version.reply && (version.reply->major_version > 1 ||
                                             (version.reply->major_version == 1 && version.reply->minor_version >= 5));
  }
  if (present(connection, &xcb_xfixes_id)) {
    const auto version = Xcb::answer<xcb_xfixes_query_version_reply_t>(
        connection, xcb_xfixes_query_version(connection, 4, 0), xcb_xfixes_query_version_reply);
    extensions_.xfixes = version.reply && version.reply->major_version >= 2;
  }
  if (present(connection, &xcb_render_id)) {
    const auto version = Xcb::answer<xcb_render_query_version_reply_t>(
        connection, xcb_render_query_version(connection, 0, 11), xcb_render_query_version_reply);
    extensions_.render = version.reply != nullptr;
  }
  extensions_.xwayland = presentByName(connection, "XWAYLAND");
}

X11Connection::~X11Connection() { xcb_disconnect(connection_); }

// The lock is not held during the round trip. Two threads may therefore intern one name at once,
// which is harmless: the server gives both the same atom and the second emplace changes nothing. A
// refusal is not cached, so the next call asks again.
std::uint32_t X11Connection::atom(std::string_view name) const {
  {
    const std::lock_guard lock(atomsLock_);
    if (const auto found = atoms_.find(name); found != atoms_.end()) return found->second;
  }
  const auto answered = Xcb::answer<xcb_intern_atom_reply_t>(
      connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()),
      xcb_intern_atom_reply);
  if (!answered.reply) return XCB_ATOM_NONE;
  const std::lock_guard lock(atomsLock_);
  atoms_.emplace(std::string(name), answered.reply->atom);
  return answered.reply->atom;
}

bool X11Connection::hasFailed() const { return xcb_connection_has_error(connection_) != 0; }

// Stands for one keeper already added, and drops it on destruction. A copy would drop it twice,
// hence no copying.
class X11Connection::WindowPixelsLease {
 public:
  explicit WindowPixelsLease(std::weak_ptr<X11Connection> connection) : connection_(std::move(connection)) {}
  ~WindowPixelsLease() {
    if (const auto connection = connection_.lock()) connection->dropKeeper();
  }
  WindowPixelsLease(const WindowPixelsLease&) = delete;
  WindowPixelsLease& operator=(const WindowPixelsLease&) = delete;

 private:
  // A connection closed first has given the windows back with itself.
  std::weak_ptr<X11Connection> connection_;
};

void X11Connection::keepWindowPixels() {
  if (!extensions_.composite) return;
  // This keeper is never dropped, so the count stays at 1 or more and ending leases cannot stop
  // the keeping. Repeated calls add nothing.
  std::call_once(keptForLife_, [this] { addKeeper(); });
}

std::shared_ptr<const X11Connection::WindowPixelsLease> X11Connection::leaseWindowPixels() {
  if (!extensions_.composite) return nullptr;
  addKeeper();
  return std::make_shared<const WindowPixelsLease>(weak_from_this());
}

// The lock covers the request too, so that redirects and unredirects reach the server in the order
// of the count. With two leases the count goes 0, 1, 2, 1, 0, and only the first and last steps
// send a request.
void X11Connection::addKeeper() {
  const std::lock_guard lock(keepersLock_);
  if (keepers_++ > 0) return;
  xcb_composite_redirect_subwindows(connection_, root_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
  // No reply is awaited, so without the flush the request could linger in xcb's buffer.
  xcb_flush(connection_);
}

void X11Connection::dropKeeper() {
  const std::lock_guard lock(keepersLock_);
  if (--keepers_ > 0) return;
  xcb_composite_unredirect_subwindows(connection_, root_, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
  xcb_flush(connection_);
}

}  // namespace quorvel
