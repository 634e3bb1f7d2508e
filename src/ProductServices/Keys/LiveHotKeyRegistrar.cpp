/*
 * Turns key grabs on the X root window into named shortcut presses. registerAs translates a
 * combination through KeyboardMap into a keycode and mask and grabs it; the reader thread passes
 * raw events to the main executor, where State::handle drops repeats, finds the matching
 * registration and yields its name to every open stream. A keyboard change replaces the map and
 * renews the grabs it affects. State is shared so that queued work can hold it weakly and do
 * nothing once the registrar is gone.
 */
#include "ProductServices/Keys/LiveHotKeyRegistrar.h"

#include <xcb/xcb.h>
// xkb.h names a field `explicit`, which C++ reserves.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
// The macro covers this one include only, so that the C++ headers below still get the real
// keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ProductServices/Keys/KeyRepeatFilter.h"
#include "ProductServices/Keys/KeyboardMap.h"
#include "ProductServices/Keys/PressStamp.h"
#include "QuorvelCore/Desktop/ShortcutPressTime.h"
#include "ProductServices/ProductServicesModule.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductServices/X11/X11EventThread.h"
#include "ProductServices/X11/Xcb.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// A key and the modifiers it is grabbed with, Caps Lock and NumLock left out.
struct Grab {
  std::uint8_t keycode = 0;
  std::uint16_t modifiers = 0;
  bool operator==(const Grab&) const = default;
};

struct Registration {
  KeyCombination combination;
  // None while the keyboard has no key or modifier for the combination.
  std::optional<Grab> grab;
};

constexpr std::uint8_t badAccess = XCB_ACCESS;

// Every combination of Caps Lock and NumLock, so that a shortcut works with either on.
std::vector<std::uint16_t> lockVariants(std::uint16_t numLock) {
  // With NumLock on bit 0x10 the variants are 0, 0x02, 0x10 and 0x12. Without a NumLock bit two
  // are enough, and adding 0 would only repeat them.
  std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
  if (numLock != 0) {
    variants.push_back(numLock);
    variants.push_back(static_cast<std::uint16_t>(numLock | XCB_MOD_MASK_LOCK));
  }
  return variants;
}

// Whether the server repeats a held key as presses alone, once asked to.
bool asksForDetectableRepeat(xcb_connection_t* xcb) {
  constexpr std::uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
  const auto answered = Xcb::answer<xcb_xkb_per_client_flags_reply_t>(
      xcb, xcb_xkb_per_client_flags(xcb, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0),
      xcb_xkb_per_client_flags_reply);
  // No reply counts as a refusal, and the filter then tells repeats by their time stamps.
  return answered.reply && (answered.reply->value & detectable) != 0;
}

// The first event number of the keyboard extension; 0 without it.
std::uint8_t listenToKeyboardChanges(xcb_connection_t* xcb) {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(xcb, &xcb_xkb_id);
  if (extension == nullptr || !extension->present) return 0;
  constexpr std::uint16_t changes = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
  // The request is only buffered here; the State constructor flushes it.
  xcb_xkb_select_events(xcb, XCB_XKB_ID_USE_CORE_KBD, changes, 0, changes, 0xFF, 0xFF, nullptr);
  return extension->first_event;
}

}  // namespace

struct LiveHotKeyRegistrar::State {
  // The order of the members matters: xcb() needs the connection, and KeyboardMap::current must
  // set up the keyboard extension before the two requests that follow use it.
  State(std::shared_ptr<X11Connection> connection, Executor& main)
      : connection(std::move(connection)),
        main(main),
        keyboard(KeyboardMap::current(xcb())),
        filter(asksForDetectableRepeat(xcb())),
        keyboardEvents(listenToKeyboardChanges(xcb())) {
    xcb_flush(xcb());
  }

  xcb_connection_t* xcb() const { return connection->xcb(); }

  std::uint16_t numLockMask() const { return keyboard ? keyboard->numLockMask() : 0; }

  // 0 when every variant was grabbed; otherwise the first error's code, with none of them kept.
  std::uint8_t grabAll(Grab grab) {
    const std::vector<std::uint16_t> variants = lockVariants(numLockMask());
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t variant : variants) {
      // All requests go out before the first answer is awaited, which saves a round trip per
      // variant. The asynchronous modes keep keyboard and pointer events flowing while a grab is
      // active.
      cookies.push_back(xcb_grab_key_checked(xcb(), 0, connection->root(), grab.modifiers | variant, grab.keycode,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    std::uint8_t firstError = 0;
    std::vector<std::uint16_t> taken;
    for (std::size_t index = 0; index < cookies.size(); ++index) {
      const XcbReply<xcb_generic_error_t> error(xcb_request_check(xcb(), cookies[index]));
      if (!error) {
        taken.push_back(variants[index]);
      } else if (firstError == 0) {
        firstError = error->error_code;
      }
    }
    if (firstError != 0) {
      // Only the variants this call obtained are given back; a shortcut that worked with Caps Lock
      // off but not on would be worse than a refusal.
      for (const std::uint16_t variant : taken) {
        xcb_ungrab_key(xcb(), grab.keycode, connection->root(), grab.modifiers | variant);
      }
    }
    xcb_flush(xcb());
    // Waiting for the answers can move key events from the socket into xcb's own queue, so the
    // reader is woken to look there.
    reader->wake();
    return firstError;
  }

  // Returns once the server has let the keys go, so that another program may take them at once.
  // `numLock`: the NumLock bit the keys were grabbed with.
  void ungrabAll(Grab grab, std::uint16_t numLock) {
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t variant : lockVariants(numLock)) {
      cookies.push_back(xcb_ungrab_key_checked(xcb(), grab.keycode, connection->root(), grab.modifiers | variant));
    }
    // The check waits for the server and returns an error the caller must free, or null, which
    // free accepts.
    for (const xcb_void_cookie_t cookie : cookies) std::free(xcb_request_check(xcb(), cookie));
    // The destructor drops the reader before it releases the grabs, so there may be none to wake.
    if (reader) reader->wake();
  }

  std::optional<Grab> grabFor(const KeyCombination& combination) const {
    if (!keyboard) return std::nullopt;
    const auto keycode = keyboard->keycode(combination.keyCode);
    const auto modifiers = keyboard->modifierMask(combination.modifiers);
    if (!keycode || !modifiers) return std::nullopt;
    return Grab{*keycode, *modifiers};
  }

  void handle(const std::array<std::uint8_t, 32>& bytes) {
    // The top bit only marks events sent by another client; without it the type compares equal to
    // the plain event numbers.
    const std::uint8_t type = bytes[0] & 0x7F;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
      // Press and release events share one layout, so the same struct serves both.
      xcb_key_press_event_t key{};
      std::memcpy(&key, bytes.data(), sizeof key);
      if (type == XCB_KEY_RELEASE) {
        filter.released(key.detail, key.time);
      } else if (filter.pressCounts(key.detail, key.time)) {
        pressed(key);
      }
    } else if (type == XCB_MAPPING_NOTIFY || (keyboardEvents != 0 && type == keyboardEvents)) {
      grabAgain();
    }
  }

  void pressed(const xcb_key_press_event_t& key) {
    // With NumLock on 0x10, a state of 0x2014 is cut to 0x14 and then, without the lock bits 0x12,
    // to 0x04, which is Control alone.
    const auto locks = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLockMask());
    // The low eight bits are the modifiers; above them lie the pointer buttons and the layout group.
    const auto modifiers = static_cast<std::uint16_t>(key.state & 0xFF & ~locks);
    for (const auto& [name, registration] : registrations) {
      // A registration without a grab is unequal to every key and is passed over.
      if (registration.grab != Grab{key.detail, modifiers}) continue;
      if (offer && offer(registration.combination)) return;
      // The time is stored before the name is yielded, so that a listener asking lastPressUptime
      // finds this press and not the one before.
      pressTimes[name] = PressStamp::pressSeconds(key.time);
      ShortcutPressTime::record(key.time);
      for (const auto& [id, continuation] : continuations) continuation.yield(name);
      return;
    }
  }

  // A layout switch keeps keys and modifier bits where they were: the grabs then stand as they are,
  // so that no press is missed while they would be taken again.
  void grabAgain() {
    // The old NumLock bit is read before the map is replaced, because the existing grabs can only
    // be released with the masks they were taken with.
    const std::uint16_t grabbedNumLock = numLockMask();
    keyboard = KeyboardMap::current(xcb());
    reader->wake();
    const bool locksMoved = numLockMask() != grabbedNumLock;
    const auto log = QuorvelCore::logger(ProductServicesModule::logCategory);
    for (auto& [name, registration] : registrations) {
      const std::optional<Grab> fresh = grabFor(registration.combination);
      // If NumLock moves from 0x10 to 0x20, a grab's own key and modifiers stay equal, but two of
      // its four variants are out of date and it must be renewed.
      if (fresh == registration.grab && !locksMoved) continue;
      if (registration.grab) ungrabAll(*registration.grab, grabbedNumLock);
      registration.grab = fresh;
      const std::uint8_t error = fresh ? grabAll(*fresh) : 0;
      if (!fresh || error != 0) {
        // The registration stays with its combination, so that the next keyboard change can try
        // the grab again.
        registration.grab.reset();
        log->error("a shortcut was lost when the keyboard changed: status {}", error);
      }
    }
  }

  std::shared_ptr<X11Connection> connection;
  Executor& main;
  std::optional<KeyboardMap> keyboard;
  KeyRepeatFilter filter;
  // The event number of the keyboard extension, or 0 without it; handle() checks for 0 before
  // comparing.
  const std::uint8_t keyboardEvents;
  std::unordered_map<HotKeyName, Registration> registrations;
  std::map<std::uint64_t, AsyncStream<HotKeyName>::Continuation> continuations;
  std::uint64_t nextStream = 0;
  std::unordered_map<HotKeyName, double> pressTimes;
  PressOffer offer;
  std::unique_ptr<X11EventThread> reader;
};

LiveHotKeyRegistrar::LiveHotKeyRegistrar(std::shared_ptr<X11Connection> connection, Executor& main)
    : state_(std::make_shared<State>(std::move(connection), main)) {
  std::weak_ptr<State> weak = state_;
  Executor* mainExecutor = &main;
  // The reader is made after State exists, as its callback needs a weak pointer to it. The
  // callback touches no state on its own thread: it copies the event into a task for the main
  // executor, and a task that runs after the registrar's end finds nothing to lock.
  state_->reader = std::make_unique<X11EventThread>(state_->connection,
                                                    [weak, mainExecutor](const std::array<std::uint8_t, 32>& event) {
                                                      mainExecutor->enqueue([weak, event] {
                                                        if (const auto state = weak.lock()) state->handle(event);
                                                      });
                                                    });
}

LiveHotKeyRegistrar::~LiveHotKeyRegistrar() {
  // The reader goes first, so that no further events are queued while the grabs are released and
  // the streams finished.
  state_->reader.reset();
  for (const auto& [name, registration] : state_->registrations) {
    if (registration.grab) state_->ungrabAll(*registration.grab, state_->numLockMask());
  }
  for (const auto& [id, continuation] : state_->continuations) continuation.finish();
}

Expected<void, HotKeyError> LiveHotKeyRegistrar::registerAs(const KeyCombination& combination, const HotKeyName& name) {
  if (const auto missing = combination.missingForGlobalShortcut()) return unexpected(HotKeyError::notUsable(*missing));
  const auto earlier = state_->registrations.find(name);
  // Registering the same combination again under its own name succeeds without touching the grabs.
  if (earlier != state_->registrations.end() && earlier->second.combination == combination) return {};
  const std::optional<Grab> grab = state_->grabFor(combination);
  for (const auto& [otherName, other] : state_->registrations) {
    // Different combinations can resolve to the same key and mask, so the grabs are compared too.
    // Two missing grabs would also compare equal, hence the test for `grab` first.
    if (otherName != name && (other.combination == combination || (grab && other.grab == grab))) {
      return unexpected(HotKeyError::heldByShortcut(otherName));
    }
  }
  const auto log = QuorvelCore::logger(ProductServicesModule::logCategory);
  if (!grab) {
    log->error("a shortcut was refused: status {}", 0);
    return unexpected(HotKeyError::unavailable(0));
  }
  // The new grab is taken before the old one is released, so that a refusal leaves the earlier
  // shortcut registered. X answers BadAccess when another client already holds the same key and
  // modifiers.
  if (const std::uint8_t error = state_->grabAll(*grab); error != 0) {
    if (error == badAccess) {
      log->info("a shortcut was not registered: the desktop uses it itself");
      return unexpected(HotKeyError::heldBySystem());
    }
    log->error("a shortcut was refused: status {}", error);
    return unexpected(HotKeyError::unavailable(error));
  }
  log->info("a shortcut is registered");
  if (earlier != state_->registrations.end()) {
    // When both combinations resolve to the same grab, releasing the old one would also drop the
    // one just taken.
    if (earlier->second.grab && earlier->second.grab != grab)
      state_->ungrabAll(*earlier->second.grab, state_->numLockMask());
    earlier->second = {combination, grab};
  } else {
    state_->registrations.emplace(name, Registration{combination, grab});
  }
  return {};
}

void LiveHotKeyRegistrar::unregister(const HotKeyName& name) {
  const auto found = state_->registrations.find(name);
  if (found == state_->registrations.end()) return;
  if (found->second.grab) state_->ungrabAll(*found->second.grab, state_->numLockMask());
  state_->registrations.erase(found);
}

AsyncStream<HotKeyName> LiveHotKeyRegistrar::presses() {
  auto [stream, continuation] = AsyncStream<HotKeyName>::make();
  const std::uint64_t id = state_->nextStream++;
  std::weak_ptr<State> weak = state_;
  Executor* main = &state_->main;
  // The entry is erased by a task on the main executor, because a stream may end elsewhere and
  // `continuations` belongs to that executor. The id finds the entry of this stream alone.
  continuation.setOnTermination([weak, main, id](StreamTermination) {
    main->enqueue([weak, id] {
      if (const auto state = weak.lock()) state->continuations.erase(id);
    });
  });
  state_->continuations.emplace(id, std::move(continuation));
  return std::move(stream);
}

void LiveHotKeyRegistrar::offerPressesFirst(PressOffer offer) { state_->offer = std::move(offer); }

// Nothing until the shortcut has been pressed once; a press taken by the offer leaves the earlier
// time in place.
std::optional<double> LiveHotKeyRegistrar::lastPressUptime(const HotKeyName& name) {
  const auto found = state_->pressTimes.find(name);
  if (found == state_->pressTimes.end()) return std::nullopt;
  return found->second;
}

}  // namespace quorvel
