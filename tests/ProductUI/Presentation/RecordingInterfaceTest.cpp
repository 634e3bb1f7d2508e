/*
 * Checks the recording interface from a state change to what appears on screen. The fixture joins
 * a RecordingInterface to a fake recording and to collecting surfaces, which write into one shared
 * list of steps, so a test can compare the order across the status item, the controls and the
 * notice. State changes and answers take effect when the ManualExecutor is drained. One test runs
 * the same interface over the real RecordingModel with a fake engine, and the rest cover the tray
 * item, the chip and the menu commands on their own.
 */
#include "ProductUI/Presentation/RecordingInterface.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "ProductUI/Models/Doubles/FakeRecordingControls.h"
#include "ProductUI/Models/Recording/RecordingMenuModel.h"
#include "ProductUI/Presentation/NoticePanelWindow.h"
#include "ProductUI/Presentation/RecordingCommands.h"
#include "ProductUI/Presentation/RecordingNoticeView.h"
#include "ProductUI/Presentation/StatusChip.h"
#include "ProductUI/Presentation/StatusTrayItem.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Recording/Doubles/FakeMicrophoneAccess.h"
#include "Recording/Doubles/FakeScreenRecordingReading.h"
#include "Recording/Doubles/FakeVideoRecordingEngine.h"
#include "Recording/Doubles/InMemoryRecordingSettings.h"
#include "Recording/Doubles/ScriptedWindowChooser.h"
#include "Recording/RecordingModel.h"
#include "CollectingSurfaces.h"

namespace quorvel {
namespace {

using namespace quorvel::testing;
using RecordingCall = FakeRecordingControls::Call;

// Starts the interface over a fake recording before each test. Tests drive it through set() and
// read the outcome from steps, host->look and the fake's calls.
class RecordingInterfaceTest : public ::testing::Test {
 protected:
  RecordingInterfaceTest() {
    auto host = std::make_shared<CollectingStatusItemHost>(steps);
    // The local shared pointer hides the member of the same name, hence this->host. The raw
    // pointer is taken before the host is moved into the surfaces and is good only while the
    // interface keeps the host alive.
    this->host = host.get();
    interface =
        std::make_unique<RecordingInterface>(main, controls, "Quorvel", QStringLiteral("MenuBarRecording"), &menu,
                                             RecordingInterface::Surfaces{std::move(host), collectingPresenting(steps),
                                                                          std::make_unique<CollectingControls>(steps)});
    interface->start();
  }

  // Draining the executor after the change lets the interface catch up, so expectations can follow
  // directly.
  void set(RecordingState state) {
    controls->setState(std::move(state));
    main.runUntilIdle();
  }
  NoticePanelWindow& window() { return *interface->noticePanel().window(); }
  RecordingNoticeView& view() { return *interface->noticePanel().view(); }
  // Where a window of the current size stands when centred on the usable area that
  // collectingPresenting() reports; the two rectangles have to stay equal. A 300 x 200 window
  // would get its top left corner at (350, 300).
  QPoint centred() {
    QRect frame(QPoint(), window().size());
    frame.moveCenter(QRect(0, 0, 1000, 800).center());
    return frame.topLeft();
  }

  ManualExecutor main;
  std::shared_ptr<FakeRecordingControls> controls = std::make_shared<FakeRecordingControls>();
  QMenu menu;
  InterfaceSteps steps;
  CollectingStatusItemHost* host = nullptr;
  // Declared last and so destroyed first. A status item that is still there writes "item removed"
  // into steps as it goes, so steps has to outlive the interface.
  std::unique_ptr<RecordingInterface> interface;
};

// Walks one recording through its phases with the controls opened on the way, then compares the
// complete list of steps.
TEST_F(RecordingInterfaceTest, TheItemShowsTheDotTheClockAndTheMarkOrThePhasesSymbolAndGoesWithItsControls) {
  set(RecordingState::starting(RecordingMode::screen));
  EXPECT_TRUE(interface->showsMenuBarItem());
  EXPECT_EQ(host->menu, &menu) << "the Recording menu is the item's context menu";
  EXPECT_EQ(host->look.title, "");
  EXPECT_EQ(host->look.symbol, "MenuBarRecording");
  EXPECT_EQ(host->look.label, "Recording is starting");
  EXPECT_EQ(host->look.help, "A recording is running. Click for its controls.");

  set(FakeRecordingControls::recording(65.7));
  // Fractions of a second are dropped, not rounded: 65.7 seconds show as 1:05.
  EXPECT_EQ(host->look.title, "1:05");
  EXPECT_EQ(host->look.symbol, "MenuBarRecording");
  EXPECT_EQ(host->look.label, "Recording for 1 minute, 5 seconds");
  // Stands for a click on the item. It opens the controls at the item's anchor, whose x is 900,
  // which gives the step "controls below 900".
  host->click();
  set(FakeRecordingControls::paused(66));
  EXPECT_EQ(host->look.symbol, "pause.circle.fill");
  set(FakeRecordingControls::finishing(66));
  EXPECT_EQ(host->look.symbol, "stop.circle");
  set(RecordingState::finished({}));
  EXPECT_FALSE(interface->showsMenuBarItem());
  EXPECT_FALSE(interface->showsNotice());
  // Paused and finishing both stand at 66 seconds, so "item 1:06" comes twice with different
  // symbols. At the end the controls close before the item they hang from is removed.
  EXPECT_EQ(steps, (InterfaceSteps{"item made", "item ", "item 1:05", "controls below 900", "item 1:06", "item 1:06",
                                   "controls closed", "item removed"}));
}

// The presenting step tells the two kinds apart: "notice key" for a question that takes the
// keyboard, "notice front" for an end that only comes to the front.
TEST_F(RecordingInterfaceTest, AQuestionTakesTheKeyboardAnEndDoesNotAndReturnAnswersTheQuestion) {
  set(FakeRecordingControls::consentReminder());
  EXPECT_TRUE(interface->showsNotice());
  EXPECT_EQ(window().pos(), centred());
  QTest::keyClick(&view(), Qt::Key_Return);
  main.runUntilIdle();
  EXPECT_EQ(controls->calls(), std::vector{RecordingCall::acknowledgeConsentReminder});
  EXPECT_FALSE(interface->showsNotice()) << "the recording starts";

  set(RecordingState::failed(RecordingFailure::captureEnded, std::nullopt));
  // "controls closed" appears although nothing opened the controls: the interface closes them
  // whenever the item goes, and the collecting controls note every close.
  EXPECT_EQ(steps,
            (InterfaceSteps{"notice key", "item made", "item ", "controls closed", "item removed", "notice front"}));
  QTest::keyClick(&view(), Qt::Key_Escape);
  main.runUntilIdle();
  EXPECT_EQ(controls->calls().back(), RecordingCall::dismiss);
  EXPECT_FALSE(interface->showsNotice());
}

// Three moments of one notice window: replaced while its answer is still running, replaced again
// by the waiting recovery message, and shown anew after it was hidden.
TEST_F(RecordingInterfaceTest, ANoticeReplacedWhileItsButtonsOperationRunsIsSwappedInPlaceAndAHiddenOneIsCentred) {
  // The fake now keeps an operation pending until release(), which leaves time to change the
  // notice while the button's work is under way.
  controls->holdsOperations = true;
  set(FakeRecordingControls::microphoneQuestion());
  // Any place other than the centre will do: it makes a swap in place distinguishable from a new
  // centring.
  window().move(10, 20);
  QTest::mouseClick(view().buttons().back(), Qt::LeftButton);
  main.runUntilIdle();
  ASSERT_TRUE(controls->isHolding());
  EXPECT_EQ(controls->calls(), std::vector{RecordingCall::allowMicrophone});

  // Set while the microphone question is still open, so it has to wait. The refusal is shown
  // first, and the recovery notice appears only after the held operation has been released.
  controls->setRecoveryMessage(RecordingMessage::recovered(2));
  set(RecordingState::microphoneExplainer(*FakeRecordingControls::microphoneQuestion().request,
                                          MicrophoneAccessState::refused));
  EXPECT_EQ(view().notice(), RecordingNotice::microphoneRefused());
  // The window stays where it was moved, because the notice changed without being hidden in
  // between.
  EXPECT_EQ(window().pos(), QPoint(10, 20));
  controls->release();
  main.runUntilIdle();
  EXPECT_EQ(view().notice(), RecordingNotice::recovered(RecordingMessage::recovered(2)))
      << "the recording starts; the recovered recordings wait no longer";

  QTest::mouseClick(view().buttons().back(), Qt::LeftButton);
  main.runUntilIdle();
  EXPECT_FALSE(interface->showsNotice());
  EXPECT_EQ(controls->calls().back(), RecordingCall::dismissRecovery);
  set(RecordingState::refusedForFullDisk());
  // The notice was hidden before this one came, so the window is centred again and the earlier
  // place at (10, 20) is forgotten.
  EXPECT_EQ(window().pos(), centred());
}

TEST_F(RecordingInterfaceTest, BecomingActiveGivesAnUnansweredNoticeTheKeyboardButNotAnAnsweredOne) {
  // No notice is up yet, so this has to leave no step; the list below begins with "notice front".
  interface->noticePanel().applicationBecameActive();
  set(RecordingState::refusedForFullDisk());
  interface->noticePanel().applicationBecameActive();
  controls->holdsOperations = true;
  set(FakeRecordingControls::consentReminder());
  // The executor is deliberately not drained before the next activation. The click alone has to
  // mark the notice as answered, so that no second "notice made key" follows.
  QTest::mouseClick(view().buttons().back(), Qt::LeftButton);
  interface->noticePanel().applicationBecameActive();
  EXPECT_EQ(steps, (InterfaceSteps{"notice front", "notice made key", "notice key"}));
  // Lets the held operation start, releases it and drains the rest, so that no work is left
  // pending when the fixture is torn down.
  main.runUntilIdle();
  controls->release();
  main.runUntilIdle();
}

// The same surfaces over the real model: consent, 65 seconds of a window recording, and a normal
// stop.
TEST(RecordingInterfaceOverTheModelTest, AWindowRecordingFromTheConsentReminderToItsEndTakesTheseSteps) {
  ManualExecutor main;
  const auto engine = FakeVideoRecordingEngine::make({VideoRecorderSnapshot{},
                                                      VideoCapabilities{true, true},
                                                      std::nullopt,
                                                      {},
                                                      std::chrono::system_clock::now(),
                                                      FakeVideoRecordingEngine::sampleRecordingID(),
                                                      nullptr});
  const auto model = RecordingModel::make(
      main,
      {engine, std::make_shared<ScriptedWindowChooser>(WindowChoice::cancelled(), WindowChoice::noPictureInPicture()),
       RecordingFeed::make(), std::make_shared<InMemoryRecordingSettings>(false),
       std::make_shared<FakeMicrophoneAccess>(MicrophoneAccessState::allowed, MicrophoneAccessState::allowed),
       std::make_shared<FakeScreenRecordingReading>(true)},
      RecordingDestination{"/nowhere", true}, true);
  // Declared before the interface, because the surfaces keep references to this list and write to
  // it until they are destroyed.
  InterfaceSteps steps;
  auto host = std::make_shared<CollectingStatusItemHost>(steps);
  // Taken before the shared pointer is moved into the interface. It stays valid as long as the
  // interface holds the host.
  CollectingStatusItemHost& seen = *host;
  QMenu menu;
  RecordingInterface interface(
      main, model, "Quorvel", std::nullopt, &menu,
      {std::move(host), collectingPresenting(steps), std::make_unique<CollectingControls>(steps)});
  interface.start();

  spawn(main, model->start({RecordingRequest::Target::window(42), RecordingRequest::SystemSound::none, false}));
  main.runUntilIdle();
  ASSERT_TRUE(interface.showsNotice());
  // Return accepts the consent reminder, and only then does the status item appear.
  QTest::keyClick(interface.noticePanel().view(), Qt::Key_Return);
  main.runUntilIdle();
  // Moves the engine on by 65 seconds without waiting, which takes the item from 0:00 to 1:05.
  spawn(main, engine->advance(65));
  main.runUntilIdle();
  seen.click();
  spawn(main, model->stop());
  main.runUntilIdle();

  // A recording that ends normally leaves nothing to read: its movie is in the library.
  EXPECT_EQ(model->state().kind, RecordingState::Kind::idle);
  EXPECT_FALSE(interface.showsNotice());
  EXPECT_FALSE(interface.showsMenuBarItem());
  // The empty title is the starting phase. There is no second notice step, since a normal stop has
  // nothing to tell.
  EXPECT_EQ(steps, (InterfaceSteps{"notice key", "item made", "item ", "item 0:00", "item 1:05", "controls below 900",
                                   "controls closed", "item removed"}));
  // The model stops following the engine before the test ends.
  engine->finish();
  main.runUntilIdle();
}

TEST(StatusTrayItemTest, AClockTickChangesTheToolTipButNeverRemakesTheIcon) {
  StatusTrayItem item(nullptr);
  item.update({"1:05", "MenuBarRecording", "Recording for 1 minute, 5 seconds", "Help"});
  // Qt gives an icon a new cache key when its contents are replaced, so an equal key after the
  // tick means that the icon was left alone.
  const qint64 drawn = item.icon().cacheKey();
  item.update({"1:06", "MenuBarRecording", "Recording for 1 minute, 6 seconds", "Help"});
  EXPECT_EQ(item.icon().cacheKey(), drawn);
  EXPECT_EQ(item.toolTip(), "Recording for 1 minute, 6 seconds\nHelp");
  item.update({"1:06", "pause.circle.fill", "Recording paused after 1 minute, 6 seconds", "Help"});
  // A different symbol does need a new icon, which shows that the equal key above was not just an
  // icon that is never updated.
  EXPECT_NE(item.icon().cacheKey(), drawn);
}

// Three chips, one with no title and two with clocks, are compared by width alone.
TEST(StatusChipTest, AloneTheDotLeavesNoGapAndDigitsKeepOneWidth) {
  StatusChip alone(nullptr);
  alone.update({"", "record.circle", "Recording is starting", "Help"});
  StatusChip withClock(nullptr);
  withClock.update({"1:11", "MenuBarRecording", "Recording for 1 minute, 11 seconds", "Help"});
  StatusChip otherClock(nullptr);
  otherClock.update({"0:00", "MenuBarRecording", "Recording", "Help"});
  // The digits 1 and 0 differ in width in many fonts. Equal widths here mean that the chip does
  // not change size as the clock ticks.
  EXPECT_EQ(withClock.width(), otherClock.width());
  const QFontMetrics metrics(withClock.font());
  // The clock adds its own text width and a gap of 4. Without a title both have to vanish, or the
  // difference would be smaller than this sum.
  EXPECT_EQ(withClock.width() - alone.width(), metrics.horizontalAdvance("1:11") + 4);
}

// One state and the menu expected for it; first is the item that switches between pausing and
// resuming.
struct MenuCase {
  std::string name;
  RecordingState state;
  QString first;
  bool firstEnabled;
  bool stopEnabled;
};

TEST(RecordingCommandsTest, ItemsFollowTheRecordingAndAChoiceAfterItFinishedCallsNothing) {
  ManualExecutor main;
  auto model = std::make_shared<RecordingMenuModel>();
  // The commands are made before the model follows any recording, so both items have to start
  // disabled.
  RecordingCommands commands(main, model);
  EXPECT_EQ(commands.title(), "Recording");
  EXPECT_FALSE(commands.pauseOrResume()->isEnabled());
  EXPECT_FALSE(commands.stop()->isEnabled());
  EXPECT_EQ(commands.pauseOrResume()->text(), "Pause Recording");
  EXPECT_TRUE(commands.pauseOrResume()->shortcut().isEmpty());
  EXPECT_TRUE(commands.stop()->shortcut().isEmpty());

  const auto controls = std::make_shared<FakeRecordingControls>();
  model->follow(controls);
  const std::vector<MenuCase> cases = {
      {"starting", RecordingState::starting(RecordingMode::app), "Pause Recording", false, true},
      {"recording", FakeRecordingControls::recording(), "Pause Recording", true, true},
      {"paused", FakeRecordingControls::paused(), "Resume Recording", true, true},
      {"finishing", FakeRecordingControls::finishing(), "Pause Recording", false, false},
      {"failed", RecordingState::failed(RecordingFailure::noPicture, std::nullopt), "Pause Recording", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The executor is not drained in this loop: the items have to follow the state within
    // setState().
    controls->setState(c.state);
    EXPECT_EQ(commands.pauseOrResume()->text(), c.first);
    EXPECT_EQ(commands.pauseOrResume()->isEnabled(), c.firstEnabled);
    EXPECT_EQ(commands.stop()->isEnabled(), c.stopEnabled);
  }

  controls->setState(FakeRecordingControls::paused());
  commands.pauseOrResume()->trigger();
  main.runUntilIdle();
  EXPECT_EQ(controls->calls(), std::vector{RecordingCall::resume});
  // Stop is chosen while the recording is paused, but the recording finishes before the queued
  // work runs. The command therefore has to look at the state again when it runs, and the list of
  // calls stays at the one resume.
  commands.stop()->trigger();
  controls->setState(RecordingState::finished({}));
  main.runUntilIdle();
  EXPECT_EQ(controls->calls(), std::vector{RecordingCall::resume}) << "the recording had finished";
}

}  // namespace
}  // namespace quorvel
