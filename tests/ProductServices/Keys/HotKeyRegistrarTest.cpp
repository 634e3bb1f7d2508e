/*
 * Types keys on a private X server and checks which presses LiveHotKeyRegistrar reports, which
 * keys it grabs and what it refuses. One X client plays both the person typing and a rival
 * program, whose own attempt at a grab shows whether the registrar holds the key. Presses pass
 * through a ManualExecutor into coroutines that append them to vectors, so they show up only when
 * a test runs that executor. Since a press that never comes can't be waited for, the tests type a
 * marker shortcut last and look at what arrived before it. The server is shared, so grabs and
 * layouts changed by a test are put back.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CaptureBar/Keys/KeyPositions.h"
#include "ProductServices/Keys/KeyboardMap.h"
#include "ProductServices/Keys/LiveHotKeyRegistrar.h"
#include "ProductServices/Keys/LiveKeyLabels.h"
#include "ProductServices/X11/X11Connection.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Support/Eventually.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/XTestInput.h"

namespace quorvel::testing {
namespace {

using Modifiers = KeyCombination::Modifiers;

const Modifiers controlShift = Modifiers::control | Modifiers::shift;
// Key codes in the numbering that KeyCombination takes. X keycodes are different numbers, and
// keycodeOf translates to them.
constexpr std::uint32_t keyFive = 23;
constexpr std::uint32_t keySix = 22;
constexpr std::uint32_t keySeven = 26;
constexpr std::uint32_t keyS = 1;

// Appends presses until the stream ends. The stream is taken by value and so lives in the
// coroutine, but the vector is only referenced: declare it before the task, so that it is
// destroyed after it.
Task<void> collect(AsyncStream<HotKeyName> stream, std::vector<HotKeyName>& into) {
  for (;;) {
    std::optional<HotKeyName> name = co_await stream.next();
    if (!name) co_return;
    into.push_back(*name);
  }
}

// Another program on the display: it types with XTest and may grab keys itself.
class HotKeyRegistrarTest : public ::testing::Test {
 protected:
  HotKeyRegistrarTest() {
    auto connection = X11Connection::open(server.display());
    EXPECT_TRUE(connection.has_value());
    registrar = std::make_unique<LiveHotKeyRegistrar>(*connection, main);
  }

  ~HotKeyRegistrarTest() override {
    // The registrar has to go while the executor it was given still exists. The run after it lets
    // anything still queued there finish.
    registrar.reset();
    main.runUntilIdle();
  }

  std::uint8_t keycode(const char* position) const {
    // Looks the key up by its XKB position name, such as "LCTL", which doesn't depend on the
    // characters a layout puts on the key.
    return static_cast<std::uint8_t>(xkb_keymap_key_by_name(keyboard->keymap(), position));
  }
  // Dereferences without a check, so pass only codes that have a key on this keyboard.
  std::uint8_t keycodeOf(std::uint32_t keyCode) const { return *keyboard->keycode(keyCode); }

  // Control + shift + the key, as a person types it.
  void typeShortcut(std::uint32_t keyCode) {
    // The modifiers go down first, because a grab matches on the modifiers that are held at the
    // moment the key is pressed.
    fakeKey(client, XCB_KEY_PRESS, keycode("LCTL"));
    fakeKey(client, XCB_KEY_PRESS, keycode("LFSH"));
    fakeKey(client, XCB_KEY_PRESS, keycodeOf(keyCode));
    fakeKey(client, XCB_KEY_RELEASE, keycodeOf(keyCode));
    fakeKey(client, XCB_KEY_RELEASE, keycode("LFSH"));
    fakeKey(client, XCB_KEY_RELEASE, keycode("LCTL"));
    client.sync();
  }

  // Types the search shortcut, registered for the purpose, and waits for it: every key typed before
  // has been handled then. The presses reach the stream through the main executor.
  std::vector<HotKeyName> pressesUpToMarker(const std::vector<HotKeyName>& received) {
    EXPECT_TRUE(registrar->registerAs({keyS, controlShift}, HotKeyName::search()));
    typeShortcut(keyS);
    // Each attempt runs the executor, since a press that reached the registrar lands in the vector
    // only then. The marker was typed last, so seeing it at the end means that the earlier keys
    // are through.
    const bool heard = eventually([&] {
      main.runUntilIdle();
      return !received.empty() && received.back() == HotKeyName::search();
    });
    EXPECT_TRUE(heard) << "the marker shortcut was never heard: it hung";
    if (!heard) return received;
    // Leaves out the marker itself: captureBar, search becomes captureBar alone.
    std::vector<HotKeyName> before(received.begin(), received.end() - 1);
    return before;
  }

  // Whether another program can grab control + shift + the key, which it cannot while we hold it.
  bool othersCanGrab(std::uint32_t keyCode) {
    // The X server refuses a grab that another client already holds for the same key and
    // modifiers, so an error here means that the key is taken.
    const auto error = xcb_request_check(
        client.xcb(), xcb_grab_key_checked(client.xcb(), 0, client.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT,
                                           keycodeOf(keyCode), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(error);
    // Gives the trial grab back, or it would block the registrar later. When the trial failed this
    // does nothing, as a client can only release its own grabs.
    xcb_ungrab_key(client.xcb(), keycodeOf(keyCode), client.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
    client.sync();
    return error == nullptr;
  }

  PrivateXServer& server = PrivateXServer::shared();
  TestClient client{server.display()};
  // Reads the keymap through the client, which therefore has to be declared before it.
  std::optional<KeyboardMap> keyboard = KeyboardMap::current(client.xcb());
  // The registrar works with this executor, so it is declared earlier and destroyed later.
  ManualExecutor main;
  std::unique_ptr<LiveHotKeyRegistrar> registrar;
};

TEST_F(HotKeyRegistrarTest, EveryStreamGetsEachPressWhateverLocksAreOn) {
  ASSERT_TRUE(registrar->registerAs(KeyCombination::captureBarDefault, HotKeyName::captureBar()));
  std::vector<HotKeyName> first;
  std::vector<HotKeyName> second;
  auto firstTask = spawn(main, collect(registrar->presses(), first));
  auto secondTask = spawn(main, collect(registrar->presses(), second));
  // Lets both collectors run up to their first wait before a key is typed.
  main.runUntilIdle();

  // Taken in seconds of HostClock, so that it compares directly with the stamp of the press.
  const double typedFrom = std::chrono::duration<double>(HostClock::now().time_since_epoch()).count();
  typeShortcut(keyFive);
  // X counts Caps Lock and Num Lock as modifiers, and a grab matches its modifiers exactly, so a
  // grab for control + shift alone would miss these presses. The second tap switches the lock off
  // again for the next round.
  for (const char* lock : {"CAPS", "NMLK"}) {
    tapKey(client, keycode(lock));
    typeShortcut(keyFive);
    tapKey(client, keycode(lock));
  }
  // One press without a lock and one for each of the two locks.
  const std::vector<HotKeyName> captures(3, HotKeyName::captureBar());
  EXPECT_EQ(pressesUpToMarker(first), captures);
  // Both vectors still hold the marker, so this also shows that the second stream heard it.
  EXPECT_EQ(second, first);
  const auto pressed = registrar->lastPressUptime(HotKeyName::captureBar());
  ASSERT_TRUE(pressed);
  const double now = std::chrono::duration<double>(HostClock::now().time_since_epoch()).count();
  EXPECT_LE(*pressed, now);
  // The server stamps its events in whole milliseconds of the same clock.
  EXPECT_GE(*pressed, typedFrom - 0.002) << "the press is stamped when it was typed";
  EXPECT_EQ(registrar->lastPressUptime(HotKeyName{"other"}), std::nullopt);
}

TEST_F(HotKeyRegistrarTest, AShortcutOfAnotherProgramIsHeldAndTheOldOneKeepsWorking) {
  ASSERT_TRUE(registrar->registerAs(KeyCombination::captureBarDefault, HotKeyName::captureBar()));
  const std::uint8_t six = keycodeOf(keySix);
  // The rival takes control + shift + 6 first, so the registration below meets a grab it can't
  // get.
  ASSERT_EQ(nullptr,
            xcb_request_check(client.xcb(), xcb_grab_key_checked(client.xcb(), 0, client.root(),
                                                                 XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, six,
                                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));

  const auto refused = registrar->registerAs({keySix, controlShift}, HotKeyName::captureBar());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), HotKeyError::heldBySystem());

  std::vector<HotKeyName> received;
  auto task = spawn(main, collect(registrar->presses(), received));
  // The refused change must not have given up the earlier combination, so the old shortcut is
  // still heard.
  typeShortcut(keyFive);
  EXPECT_EQ(pressesUpToMarker(received), std::vector<HotKeyName>{HotKeyName::captureBar()});
  // The server outlives this test, and a grab left behind could disturb the next one.
  xcb_ungrab_key(client.xcb(), six, client.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT);
  client.sync();
}

TEST_F(HotKeyRegistrarTest, AChangeMovesTheGrabAndOneCombinationServesOneName) {
  ASSERT_TRUE(registrar->registerAs(KeyCombination::captureBarDefault, HotKeyName::captureBar()));
  // Registering the same combination again under the same name succeeds, so it must not be taken
  // for a clash with itself.
  EXPECT_TRUE(registrar->registerAs(KeyCombination::captureBarDefault, HotKeyName::captureBar()));
  EXPECT_FALSE(othersCanGrab(keyFive));

  // The same combination under a different name is refused, and the error says which name has it.
  const auto taken = registrar->registerAs(KeyCombination::captureBarDefault, HotKeyName{"other"});
  ASSERT_FALSE(taken);
  EXPECT_EQ(taken.error(), HotKeyError::heldByShortcut(HotKeyName::captureBar()));

  // A new combination for a known name replaces the old one: the grab on 5 is released and the one
  // on 7 is held.
  ASSERT_TRUE(registrar->registerAs({keySeven, controlShift}, HotKeyName::captureBar()));
  EXPECT_TRUE(othersCanGrab(keyFive));
  EXPECT_FALSE(othersCanGrab(keySeven));

  std::vector<HotKeyName> received;
  auto task = spawn(main, collect(registrar->presses(), received));
  // Two shortcuts are typed but one press is expected, as 5 no longer belongs to the name.
  typeShortcut(keyFive);
  typeShortcut(keySeven);
  EXPECT_EQ(pressesUpToMarker(received), std::vector<HotKeyName>{HotKeyName::captureBar()});

  registrar->unregister(HotKeyName::captureBar());
  // Unregistering a name that is already gone must do no harm.
  registrar->unregister(HotKeyName::captureBar());
  EXPECT_TRUE(othersCanGrab(keySeven));
}

TEST_F(HotKeyRegistrarTest, CombinationsThatTypingUsesAreNotUsable) {
  using Missing = KeyCombination::Missing;
  // Shift and option together lack control or command, and a lone command or control lacks a
  // second modifier. The empty set has its own answer, so it isn't reported as one of the other
  // two.
  const std::vector<std::pair<Modifiers, Missing>> cases{
      {Modifiers::shift | Modifiers::option, Missing::controlOrCommand},
      {Modifiers::command, Missing::anotherModifier},
      {Modifiers::control, Missing::anotherModifier},
      {Modifiers{}, Missing::everyModifier}};
  for (const auto& [modifiers, missing] : cases) {
    const auto refused = registrar->registerAs({keyFive, modifiers}, HotKeyName::captureBar());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), HotKeyError::notUsable(missing));
  }
  // The refusals above must not have left a grab behind.
  EXPECT_TRUE(othersCanGrab(keyFive));
  // Command with shift is enough, so control isn't required.
  EXPECT_TRUE(registrar->registerAs({keyFive, Modifiers::command | Modifiers::shift}, HotKeyName::captureBar()));
}

// Switches the display's layout as a desktop's layout switcher does.
TEST_F(HotKeyRegistrarTest, ThePrintKeyIsGrabbedByItsPositionAndNamedWhateverTheLayout) {
  constexpr std::uint32_t keyPrint = 108;
  // The position name and the key code must convert into each other both ways, and the X keycode
  // must agree with the position.
  EXPECT_EQ(KeyPositions::positionName(keyPrint), "PRSC");
  EXPECT_EQ(KeyPositions::keyCode("PRSC"), keyPrint) << "a key event's scan code reads back as Print";
  EXPECT_EQ(KeyPositions::keyCode("FK13"), 105u);
  EXPECT_EQ(keycodeOf(keyPrint), keycode("PRSC"));
  auto connection = X11Connection::open(server.display());
  ASSERT_TRUE(connection);
  const LiveKeyLabels labels(*connection);
  EXPECT_EQ((KeyCombination{keyPrint, controlShift}.keyName(labels)), KeyName{KeyName::Named{NamedKey::print}});

  ASSERT_TRUE(registrar->registerAs({keyPrint, controlShift}, HotKeyName::captureBar()));
  EXPECT_FALSE(othersCanGrab(keyPrint));
  std::vector<HotKeyName> received;
  auto task = spawn(main, collect(registrar->presses(), received));
  typeShortcut(keyPrint);
  EXPECT_EQ(pressesUpToMarker(received), std::vector<HotKeyName>{HotKeyName::captureBar()});
}

// Runs setxkbmap and waits for it to end, so the server has been told of the layout on return. A
// failed ASSERT leaves only this function: the calling test is marked as failed but goes on.
void switchLayout(const std::string& display, const char* layout) {
  const std::string command = "setxkbmap -display " + display + " " + layout;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(HotKeyRegistrarTest, ShortcutsStayOnTheirKeysAndLabelsFollowALayoutSwitch) {
  constexpr std::uint32_t keyY = 16;
  auto connection = X11Connection::open(server.display());
  ASSERT_TRUE(connection);
  const LiveKeyLabels labels(*connection);
  EXPECT_EQ(labels.character(0), "a");
  EXPECT_EQ(labels.character(keyY), "y");
  // A code far outside the keyboard gives no character instead of a wrong one.
  EXPECT_EQ(labels.character(70000), std::nullopt);
  ASSERT_TRUE(registrar->registerAs(KeyCombination::captureBarDefault, HotKeyName::captureBar()));
  ASSERT_TRUE(registrar->registerAs({keyY, controlShift}, HotKeyName{"other"}));
  std::vector<HotKeyName> received;
  auto task = spawn(main, collect(registrar->presses(), received));

  switchLayout(server.display(), "de");
  // The labels object is the one made before the switch, so it has to follow the change by itself.
  // The German layout has z where the US one has y.
  EXPECT_EQ(labels.character(keyY), "z");
  typeShortcut(keyFive);
  typeShortcut(keyY);
  // Both shortcuts are typed by position and still arrive in order, though the character on one of
  // the keys has changed.
  EXPECT_EQ(pressesUpToMarker(received), (std::vector<HotKeyName>{HotKeyName::captureBar(), HotKeyName{"other"}}));
  // Other tests share this server and expect the US characters.
  switchLayout(server.display(), "us");
}

}  // namespace
}  // namespace quorvel::testing
