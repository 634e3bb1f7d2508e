/*
 * Lets the person pick one window by grabbing the pointer and keyboard, then reading events on a
 * thread of the session's own. `present` opens a connection, builds a `Session` and keeps it only
 * when `begin` gets both grabs. The reader turns events into an outcome, and `finish` releases the
 * grabs before telling the observer. Destroying the session is how a picking is cancelled: it
 * wakes the reader and joins it. The atomic flags are what the two threads share to agree on
 * stopping, ending and releasing.
 */
#include "ProductServices/Recorder/LiveWindowPicker.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>

#include "ProductServices/ScreenCapture/PlatformError.h"
#include "ProductServices/X11/WindowTree.h"
#include "ProductServices/X11/X11Connection.h"
#include "QuorvelCore/Desktop/XcbReply.h"

namespace quorvel {
namespace {

// From the X11 cursor font and keysym tables.
constexpr std::uint16_t pickerCrosshairGlyph = 34;
constexpr xcb_keysym_t pickerEscapeKeysym = 0xff1b;
// X reports buttons after the person's button mapping, so with a left-handed mapping this is the
// physical right button.
constexpr std::uint8_t pickerLeftButton = 1;

std::string pickerDetail(const char* sentence, int code) {
  return PlatformErrors::errorDetail(PlatformError{sentence, PlatformError::Source::x11, code});
}

}  // namespace

class LiveWindowPicker::Session {
 public:
  Session(std::shared_ptr<X11Connection> connection, std::string panelMarkerAtom, std::int32_t ownProcessID,
          Observer observer)
      : connection_(std::move(connection)),
        panelMarkerAtom_(std::move(panelMarkerAtom)),
        ownProcessID_(ownProcessID),
        observer_(std::move(observer)),
        symbols_(xcb_key_symbols_alloc(connection_->xcb())) {}

  // The order matters: `stopping_` is set before the wake, so the reader sees it on waking, and
  // the join comes before anything the reader uses is freed. The join also waits for an observer
  // call under way, so this must not run on the reader's thread. Without a thread, `begin` was
  // refused or never called.
  ~Session() {
    if (thread_.joinable()) {
      stopping_ = true;
      wake();
      thread_.join();
    }
    release();
    if (symbols_ != nullptr) xcb_key_symbols_free(symbols_);
    xcb_connection_t* xcb = connection_->xcb();
    if (cursor_ != XCB_NONE) xcb_free_cursor(xcb, cursor_);
    if (wakeWindow_ != XCB_NONE) xcb_destroy_window(xcb, wakeWindow_);
    xcb_flush(xcb);
  }

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Takes the pointer and the keyboard and starts listening; the failure's outcome when either is refused.
  std::optional<WindowPickerOutcome> begin() {
    xcb_connection_t* xcb = connection_->xcb();
    const xcb_window_t root = connection_->root();
    // Never mapped, so it is never seen; it exists only to give `wake` an address. An input-only
    // window needs depth and border 0, and `XCB_COPY_FROM_PARENT` is 0.
    wakeWindow_ = xcb_generate_id(xcb);
    xcb_create_window(xcb, XCB_COPY_FROM_PARENT, wakeWindow_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    cursor_ = crosshair();
    // With owner events off, each press is reported to this client relative to the root, whatever
    // window lies below. The asynchronous modes keep the server handling input during the grab.
    const XcbReply<xcb_grab_pointer_reply_t> pointer(
        xcb_grab_pointer_reply(xcb,
                               xcb_grab_pointer(xcb, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC, XCB_NONE, cursor_, XCB_CURRENT_TIME),
                               nullptr));
    if (!pointer || pointer->status != XCB_GRAB_STATUS_SUCCESS) {
      return WindowPickerOutcome::failed(
          pickerDetail("Another program holds the pointer, so no window can be picked now.",
                       pointer ? pointer->status : connectionError()));
    }
    const XcbReply<xcb_grab_keyboard_reply_t> keyboard(xcb_grab_keyboard_reply(
        xcb, xcb_grab_keyboard(xcb, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    if (!keyboard || keyboard->status != XCB_GRAB_STATUS_SUCCESS) {
      // The pointer is already ours here and must be given back, or the desktop would stay
      // unclickable.
      release();
      return WindowPickerOutcome::failed(
          pickerDetail("Another program holds the keyboard, so no window can be picked now.",
                       keyboard ? keyboard->status : connectionError()));
    }
    // Started last, so a refused grab leaves no reader to stop.
    thread_ = std::thread([this] { run(); });
    return std::nullopt;
  }

  bool isShowing() const { return !ended_; }

 private:
  // The pointer's own shape where the server has no cursor font, so that picking still works.
  xcb_cursor_t crosshair() {
    xcb_connection_t* xcb = connection_->xcb();
    const xcb_font_t font = xcb_generate_id(xcb);
    const char name[] = "cursor";
    if (const XcbReply<xcb_generic_error_t> refused(
            xcb_request_check(xcb, xcb_open_font_checked(xcb, font, sizeof name - 1, name)));
        refused) {
      return XCB_NONE;
    }
    const xcb_cursor_t cursor = xcb_generate_id(xcb);
    // The cursor font keeps each shape's mask in the next glyph, here 35 for shape 34. The colours
    // are black on white, and the cursor outlives the font closed below.
    const XcbReply<xcb_generic_error_t> refused(xcb_request_check(
        xcb, xcb_create_glyph_cursor_checked(xcb, cursor, font, font, pickerCrosshairGlyph, pickerCrosshairGlyph + 1, 0,
                                             0, 0, 0xffff, 0xffff, 0xffff)));
    xcb_close_font(xcb, font);
    return refused ? XCB_NONE : cursor;
  }

  int connectionError() const { return xcb_connection_has_error(connection_->xcb()); }

  // Both `finish` on the reader's thread and the destructor come here; the exchange lets only the
  // first one send the requests.
  void release() {
    if (released_.exchange(true)) return;
    xcb_connection_t* xcb = connection_->xcb();
    xcb_ungrab_pointer(xcb, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(xcb, XCB_CURRENT_TIME);
    // A round trip: the grabs are gone before anyone hears of the outcome.
    const XcbReply<xcb_get_input_focus_reply_t> done(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
  }

  // A message to our own window ends the reader's wait for events.
  void wake() {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = wakeWindow_;
    message.type = XCB_ATOM_NONE;
    // With an empty event mask the server delivers to the client that created the window, which is
    // this connection, so no event selection is needed.
    xcb_send_event(connection_->xcb(), 0, wakeWindow_, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_->xcb());
  }

  void run() {
    while (!stopping_) {
      const XcbReply<xcb_generic_event_t> event(xcb_wait_for_event(connection_->xcb()));
      if (!event) {
        finish(WindowPickerOutcome::failed(
            pickerDetail("The display went away while a window was being picked.", connectionError())));
        return;
      }
      // The event may be our own wake-up, or a click that arrived while cancelling; neither may
      // become an outcome now.
      if (stopping_) return;
      if (auto outcome = outcomeOf(*event)) {
        finish(std::move(*outcome));
        return;
      }
    }
  }

  // `ended_` is set before the observer hears, so a `present` that follows the outcome starts a
  // new session instead of taking this one as still showing.
  void finish(WindowPickerOutcome outcome) {
    release();
    ended_ = true;
    if (observer_) observer_(outcome);
  }

  std::optional<WindowPickerOutcome> outcomeOf(const xcb_generic_event_t& event) {
    // Drops the mark of events sent by a client: the wake-up arrives as 0xA1 and becomes 0x21, a
    // client message, which the default case ignores.
    switch (event.response_type & 0x7f) {
      case XCB_BUTTON_PRESS: {
        const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(event);
        // The wheel cancels too, since X reports its turns as buttons 4 and 5.
        if (press.detail != pickerLeftButton) return WindowPickerOutcome::cancelled();
        if (auto window = frontmostAt(press.root_x, press.root_y))
          return WindowPickerOutcome::chosen(std::move(*window));
        return std::nullopt;
      }
      case XCB_KEY_PRESS: {
        const auto& press = reinterpret_cast<const xcb_key_press_event_t&>(event);
        // Key codes differ between keyboards, so the code is translated, in its unshifted column.
        // Without a symbol table Escape goes unrecognised, but another button still cancels.
        if (symbols_ != nullptr && xcb_key_symbols_get_keysym(symbols_, press.detail, 0) == pickerEscapeKeysym) {
          return WindowPickerOutcome::cancelled();
        }
        return std::nullopt;
      }
      default:
        return std::nullopt;
    }
  }

  // Reads the windows at the moment of the click. The first match wins, so the answer relies on
  // the tree being listed front to back.
  std::optional<ContentWindow> frontmostAt(double x, double y) const {
    for (ContentWindow& window : WindowTree::read(*connection_, panelMarkerAtom_)) {
      if (!window.isOnScreen || !window.frame.contains(x, y)) continue;
      if (window.isPanel || window.processID == ownProcessID_) continue;
      return std::move(window);
    }
    return std::nullopt;
  }

  std::shared_ptr<X11Connection> connection_;
  std::string panelMarkerAtom_;
  std::int32_t ownProcessID_;
  Observer observer_;
  xcb_key_symbols_t* symbols_;
  xcb_window_t wakeWindow_ = XCB_NONE;
  xcb_cursor_t cursor_ = XCB_NONE;
  std::atomic<bool> stopping_ = false;
  std::atomic<bool> ended_ = false;
  std::atomic<bool> released_ = false;
  std::thread thread_;
};

LiveWindowPicker::LiveWindowPicker(std::string displayName, std::string panelMarkerAtom, std::int32_t ownProcessID)
    : displayName_(std::move(displayName)), panelMarkerAtom_(std::move(panelMarkerAtom)), ownProcessID_(ownProcessID) {}

LiveWindowPicker::~LiveWindowPicker() = default;

void LiveWindowPicker::observe(Observer observer) { observer_ = std::move(observer); }

void LiveWindowPicker::present() {
  if (session_ && session_->isShowing()) return;
  // Lets go of a session that has ended, joining its finished reader, before a new one tries for
  // the grabs.
  session_.reset();
  auto connection = X11Connection::open(displayName_);
  if (!connection) {
    if (observer_) {
      observer_(WindowPickerOutcome::failed(
          pickerDetail("The display could not be reached to pick a window.", connection.error())));
    }
    return;
  }
  // The session copies the observer, so one installed later is heard only from the next
  // presentation on.
  auto session = std::make_unique<Session>(std::move(*connection), panelMarkerAtom_, ownProcessID_, observer_);
  if (auto refused = session->begin()) {
    if (observer_) observer_(*refused);
    return;
  }
  session_ = std::move(session);
}

void LiveWindowPicker::cancel() { session_.reset(); }

}  // namespace quorvel
