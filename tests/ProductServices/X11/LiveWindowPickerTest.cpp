// The window picker on a display of the test's own, driven as a person would with XTest: it takes the
// window under a left click, looking through our own windows, ends on Escape or another button, is
// refused while another program holds the pointer, and lets go of pointer and keyboard at every end.
#include <gtest/gtest.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "ProductServices/Recorder/ContentSharingWindowPicker.h"
#include "ProductServices/Recorder/LiveWindowPicker.h"
#include "ProductServices/ScreenCapture/ContentFilterRegistry.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "Support/Eventually.h"
#include "Support/Patience.h"
#include "Support/X11/XTestInput.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

// The picker answers on its own thread while the test body runs on another, so the observer stores
// outcomes under mutex_ and the test reads them through outcome() and outcomeCount(), which take
// the same lock. Input is sent and grabs are probed through client, a connection apart from the
// picker.
class LiveWindowPickerTest : public ScreenFixture {
 protected:
  // Observing starts here, before a test can call present(), so even an immediate answer is
  // stored.
  LiveWindowPickerTest() {
    picker.observe([this](const WindowPickerOutcome& outcome) {
      const std::lock_guard lock(mutex_);
      outcomes_.push_back(outcome);
      heard_.notify_all();
    });
  }

  // Waits for the picker's answer, which comes on its own thread; nothing when it hung.
  std::optional<WindowPickerOutcome> outcome() {
    // Gives the first outcome and leaves it in the list, so calling again gives the same one;
    // outcomeCount() shows whether more followed.
    std::unique_lock lock(mutex_);
    // The predicate is tested before the wait begins, so an answer that came before this call is
    // not missed. The wait releases the lock, which the observer needs to add its outcome.
    if (!heard_.wait_for(lock, patience, [this] { return !outcomes_.empty(); })) {
      ADD_FAILURE() << "the picker gave no answer: it hung";
      return std::nullopt;
    }
    return outcomes_.front();
  }

  std::size_t outcomeCount() {
    const std::lock_guard lock(mutex_);
    return outcomes_.size();
  }

  // The keycode behind a key symbol depends on the server's keyboard mapping, so it is looked up
  // at each press. The lookup gives an allocated list; its first code is copied out before the
  // list is freed.
  void pressEscape() {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(client.xcb());
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0xff1b);
    ASSERT_NE(codes, nullptr);
    const xcb_keycode_t escape = codes[0];
    std::free(codes);
    xcb_key_symbols_free(symbols);
    tapKey(client, escape);
  }

  // Whether another program can take the pointer and the keyboard now; lets them go again.
  bool grabsAreFree() {
    // The server refuses a grab while another client holds the device, so trying both grabs from
    // the test's connection shows whether the picker still holds one. Both replies are read before
    // the ungrabs, since those would not change a status already given.
    xcb_connection_t* xcb = client.xcb();
    const XcbReply<xcb_grab_pointer_reply_t> pointer(
        xcb_grab_pointer_reply(xcb,
                               xcb_grab_pointer(xcb, 0, client.root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                                XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr));
    const XcbReply<xcb_grab_keyboard_reply_t> keyboard(xcb_grab_keyboard_reply(
        xcb, xcb_grab_keyboard(xcb, 0, client.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    // Ungrabbing a device this client does not hold has no effect, so both are let go without
    // looking at the statuses. Otherwise a probe that got only one device would keep it and
    // disturb the steps after it.
    xcb_ungrab_pointer(xcb, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(xcb, XCB_CURRENT_TIME);
    client.sync();
    return pointer && pointer->status == XCB_GRAB_STATUS_SUCCESS && keyboard &&
           keyboard->status == XCB_GRAB_STATUS_SUCCESS;
  }

  LiveWindowPicker picker{server.display(), marker, static_cast<std::int32_t>(ownProcess)};

 private:
  std::mutex mutex_;
  std::condition_variable heard_;
  std::vector<WindowPickerOutcome> outcomes_;
};

TEST_F(LiveWindowPickerTest, ALeftClickTakesTheWindowUnderItLookingThroughOurOwn) {
  const xcb_window_t other =
      client.create({.rect = {100, 100, 300, 200}, .title = "Other program", .processID = otherProcess});
  // The click at 200, 200 falls inside all three windows: the other program's spans 100 to 400
  // across and 100 to 300 down, this one 150 to 250 both ways, and the panel 180 to 230. New
  // windows are stacked on top, so ours cover the one that must be found.
  client.create({.rect = {150, 150, 100, 100}, .title = "Ours", .processID = ownProcess});
  ownPanel({180, 180, 50, 50}, 0x00FF00);
  picker.present();
  click(client, 200, 200);
  const auto picked = outcome();
  ASSERT_TRUE(picked.has_value());
  ASSERT_EQ(picked->kind, WindowPickerOutcome::Kind::chosen);
  EXPECT_EQ(picked->window->id.rawValue, other);
  EXPECT_EQ(picked->window->title, "Other program");
  EXPECT_EQ(picked->window->processID, static_cast<std::int32_t>(otherProcess));
  EXPECT_TRUE(grabsAreFree());
}

TEST_F(LiveWindowPickerTest, EscapeCancelsAfterAClickOnBareDesktopWasIgnored) {
  client.create({.rect = {100, 100, 300, 200}, .title = "Other program"});
  picker.present();
  // This point lies outside the only window made here, which ends at 400 across and 300 down. Had
  // the click produced an outcome, outcome() would return that one instead of the cancellation,
  // and the count would not be one.
  click(client, 900, 600);
  pressEscape();
  const auto picked = outcome();
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(*picked, WindowPickerOutcome::cancelled());
  EXPECT_EQ(outcomeCount(), 1u);
  EXPECT_TRUE(grabsAreFree());
}

TEST_F(LiveWindowPickerTest, AnotherButtonCancels) {
  client.create({.rect = {100, 100, 300, 200}, .title = "Other program"});
  picker.present();
  // The click is over a window that a left click would take, so it is the button, not the place,
  // that cancels.
  click(client, 200, 200, 3);
  const auto picked = outcome();
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(*picked, WindowPickerOutcome::cancelled());
  EXPECT_TRUE(grabsAreFree());
}

TEST_F(LiveWindowPickerTest, IsRefusedWhileAnotherProgramHoldsThePointer) {
  xcb_connection_t* xcb = client.xcb();
  const XcbReply<xcb_grab_pointer_reply_t> held(
      xcb_grab_pointer_reply(xcb,
                             xcb_grab_pointer(xcb, 0, client.root(), XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                             nullptr));
  ASSERT_TRUE(held && held->status == XCB_GRAB_STATUS_SUCCESS);
  picker.present();
  const auto picked = outcome();
  ASSERT_TRUE(picked.has_value());
  EXPECT_EQ(picked->kind, WindowPickerOutcome::Kind::failed);
  // In X's grab statuses 1 means already grabbed, so the detail must carry the server's own reason
  // and not just say that it failed.
  EXPECT_NE(picked->detail.find("(X11 1)"), std::string::npos) << picked->detail;
  // The server lets a client grab again what it already holds, so the probe below could not tell
  // the test's own pointer grab from a free pointer. It is released first.
  xcb_ungrab_pointer(xcb, XCB_CURRENT_TIME);
  client.sync();
  // Nor does the refusal leave the keyboard held.
  EXPECT_TRUE(grabsAreFree());
}

TEST_F(LiveWindowPickerTest, CancellingTakesThePickerAwayWithoutAnOutcome) {
  client.create({.rect = {100, 100, 300, 200}, .title = "Other program"});
  picker.present();
  picker.cancel();
  // Probed straight after cancel() with no wait between, so the grabs must be gone by the time
  // cancel() returns.
  EXPECT_TRUE(grabsAreFree());
  // The same click would choose the window if the picker were still up.
  click(client, 200, 200);
  EXPECT_EQ(outcomeCount(), 0u);
}

TEST_F(LiveWindowPickerTest, TheChooserHearsTheClickOnThePickersThreadAndParksTheWindow) {
  const xcb_window_t other =
      client.create({.rect = {100, 100, 300, 200}, .title = "Other program", .processID = otherProcess});
  // Work on this executor runs only when the test calls runUntilIdle(), so the test decides when
  // the chooser proceeds. The chooser gets a picker of its own; the fixture's is never presented
  // here.
  ManualExecutor main;
  const auto registry = std::make_shared<ContentFilterRegistry>();
  const auto chooser = std::make_shared<ContentSharingWindowPicker>(
      main, registry,
      std::make_shared<LiveWindowPicker>(server.display(), marker, static_cast<std::int32_t>(ownProcess)),
      [] { return std::vector<ContentWindow>{}; }, 1.0, nullptr, nullptr);
  auto request = spawn(main, [&] { return chooser->chooseWindow(); });
  // Runs the request up to its wait for the picker. Without this the click would be sent before
  // the chooser had begun.
  main.runUntilIdle();
  click(client, 200, 200);
  // The answer comes from the picker's thread through the main executor.
  ASSERT_TRUE(eventually([&] {
    // Each poll has to drain the executor again, because the picker's answer may be queued at any
    // moment and nothing else runs it.
    main.runUntilIdle();
    return request.isFinished();
  })) << "the chooser gave no answer: it hung";
  // The request is already finished, so a zero timeout suffices to fetch its result.
  const auto choice = blockingWait(request, std::chrono::nanoseconds(0));
  ASSERT_TRUE(choice && choice->kind == WindowChoice::Kind::chosen);
  EXPECT_EQ(choice->source->windowID, other);
  // The source carries an id, and the registry shared with the chooser must give the window and
  // its process back for that id.
  EXPECT_EQ(
      registry->filter(choice->source->id),
      (ContentFilter{ContentFilter::Window{WindowID{other}, static_cast<std::int32_t>(otherProcess)}, std::nullopt}));
  EXPECT_TRUE(grabsAreFree());
}

}  // namespace
}  // namespace quorvel::testing
