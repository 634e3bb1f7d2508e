// The settings window over in-memory models: the tabs and their order, the pane kept across reopening,
// Escape closing it, the width and the height that follows the pane, the Screenshots and Library panes
// without their recorders, and the General pane over an in-memory login item; pictures under
// settings-window/.
#include "ProductUI/Widgets/Settings/SettingsWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "CaptureBarFixture.h"
#include "LookPixels.h"
#include "LibraryIndex/Doubles/InMemoryIndexingSettings.h"
#include "ProductUI/Models/Doubles/FakeLibraryFiles.h"
#include "ProductUI/Models/Doubles/FakeLoginItem.h"
#include "ProductUI/Models/Look/ManualAppearanceSource.h"
#include "ProductUI/Models/Settings/RegisteredShortcutKeys.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Settings/LibrarySettingsView.h"
#include "ProductUI/Widgets/Look/AppearanceInForce.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Settings/AboutPaneView.h"
#include "ProductUI/Widgets/Settings/CaptureSettingsView.h"
#include "ProductUI/Widgets/Settings/GeneralPaneView.h"
#include "ProductUI/Widgets/Settings/LicenceTextBox.h"
#include "ProductUI/Widgets/Settings/NumberedStepsView.h"
#include "ProductUI/Widgets/Settings/RecordingPaneView.h"
#include "ProductUI/Widgets/Settings/SearchShortcutSection.h"
#include "ProductUI/Widgets/Settings/ShortcutsPaneView.h"
#include "ProductUI/Widgets/Settings/CaptureShortcutSection.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutKeyCatcher.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutRecorderView.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "Support/AppearancePictures.h"
#include "Support/Eventually.h"
#include "Support/WidgetPicture.h"

namespace quorvel::testing {
namespace {

// Goes into the models and into the expected texts alike, so the sentences that name the product
// can be compared whole.
const std::string settingsProduct = "Quorvel";

// A reading that finishes without doing anything, for tests that do not look at the Library pane's
// reading.
Task<void> settingsReadNothing() { co_return; }

// Gathers the models behind all the panes and hands them to a controller through parts(). The
// models belong to the fixture and not to the window, so a test can make a second controller over
// the same state, or change a model directly and watch the window follow.
class SettingsWindowTest : public CaptureBarTest {
 protected:
  SettingsWindowTest() {
    // Both shortcuts are started and settled here, so each test begins with the capture bar's and
    // the search default registered.
    model->startShortcut(registrar);
    search->start();
    settle();
  }
  // The search shortcut stops following presses before the bar's teardown runs the main executor, which
  // ends the task that followed them.
  void TearDown() override {
    search->stop();
    CaptureBarTest::TearDown();
  }

  // Each call makes a new Library model but passes on the same capture, bar, search, general,
  // about and selection objects. Two controllers made from two calls therefore share their state,
  // which the Recording pane's test depends on.
  SettingsParts parts() {
    return {
        .general = general,
        .capture = capture,
        .bar = model,
        .search = search,
        .library = std::make_shared<LibrarySettingsModel>(
            main, std::make_shared<InMemoryIndexingSettings>(),
            [] {
              return LibraryFolders{"/home/a/Pictures/Quorvel", "/home/a/Videos/Quorvel"};
            },
            std::make_shared<FakeLibraryFiles>(), [] { return settingsReadNothing(); }),
        .about = about,
        .home = "/home/a",
        .selection = selection,
    };
  }

  // Windows shown on the offscreen platform, as the live windowing shows them.
  static CaptureWindowing showing() {
    CaptureWindowing windowing = CaptureWindowing::offscreen({}, false);
    windowing.orderFront = [](QWidget& window) { window.show(); };
    return windowing;
  }

  // Lets pending layout and painting finish before the picture is taken. The member hides the free
  // function of the same name, hence the testing:: in front of the call.
  void savePicture(QWidget& widget, const QString& name) {
    QApplication::processEvents();
    EXPECT_TRUE(testing::savePicture(widget, "settings-window", name));
  }

  // Shared by the search model and the capture settings model, so one registrar shows both
  // shortcuts at once.
  std::shared_ptr<FakeHotKeyRegistrar> registrar = std::make_shared<FakeHotKeyRegistrar>(main);
  std::shared_ptr<SearchShortcutModel> search =
      SearchShortcutModel::make(main, registrar, std::make_shared<InMemoryCaptureSettings>(CaptureOptions{}),
                                std::make_shared<AnsiKeyLabels>(), [](std::optional<double>) {});
  std::shared_ptr<CaptureSettingsModel> capture =
      std::make_shared<CaptureSettingsModel>(model, registrar, std::make_shared<AnsiKeyLabels>());
  std::shared_ptr<FakeLoginItem> loginItem = std::make_shared<FakeLoginItem>();
  int welcomes = 0;
  std::shared_ptr<GeneralSettingsModel> general = std::make_shared<GeneralSettingsModel>(
      settingsProduct, AppVersion{"1.5.0", std::nullopt}, loginItem, [this] { ++welcomes; });
  // The packages wait for the test to give them.
  int loads = 0;
  // Each entry is the waiting end of one load. The About pane stays without its list until a test
  // resumes the entry, which must be done just once for each.
  std::vector<Continuation<std::vector<Acknowledgement>>> loading;
  // The count rises as soon as the load starts, before it suspends, so a test can tell how many
  // loads were begun even when none has been answered.
  std::shared_ptr<AboutSettingsModel> about =
      AboutSettingsModel::make(main, settingsProduct, [this]() -> Task<std::vector<Acknowledgement>> {
        ++loads;
        co_return co_await withContinuation<std::vector<Acknowledgement>>(
            [this](Continuation<std::vector<Acknowledgement>> answer) { loading.push_back(answer); });
      });
  // The pane choice lives outside the controller, so a test can observe it and each controller
  // from parts() uses the same one.
  std::shared_ptr<Observed<SettingsPane>> selection = std::make_shared<Observed<SettingsPane>>(SettingsPane::general);
};

// The match is exact: a capital letter or an empty string gives no pane at all. The loop proves
// that each pane's own string leads back to it.
TEST(SettingsPane, RawValuesAreExact) {
  EXPECT_EQ(settingsPaneFromRawValue("recording"), SettingsPane::recording);
  EXPECT_EQ(settingsPaneFromRawValue("Recording"), std::nullopt);
  EXPECT_EQ(settingsPaneFromRawValue(""), std::nullopt);
  for (const SettingsPane pane : allSettingsPanes) EXPECT_EQ(settingsPaneFromRawValue(toString(pane)), pane);
}

TEST_F(SettingsWindowTest, OpensOnGeneralAndReopensOnThePaneLastChosen) {
  SettingsWindowController controller(parts(), showing());
  EXPECT_EQ(controller.window(), nullptr) << "made at the first show";
  controller.show();
  QWidget* window = controller.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(controller.panes(), std::vector<SettingsPane>(allSettingsPanes.begin(), allSettingsPanes.end()));
  // A tab's index is also its place in panes(), and the tests below pick tabs by that number.
  for (int index = 0; index < controller.tabs()->count(); ++index) {
    const SettingsPane pane = controller.panes()[static_cast<std::size_t>(index)];
    EXPECT_EQ(controller.tabs()->tabText(index), shown(L10n::Shell::settingsPane(pane)));
    EXPECT_FALSE(controller.tabs()->tabIcon(index).isNull()) << toString(pane);
  }
  EXPECT_EQ(controller.tabs()->currentIndex(), 0);
  // A task bar shows the title alone: it names the product with the pane.
  EXPECT_EQ(window->windowTitle(), shown(L10n::Shell::settingsWindowTitle(settingsProduct, SettingsPane::general)));
  EXPECT_TRUE(window->windowTitle().contains("Quorvel")) << window->windowTitle().toStdString();
  EXPECT_EQ(window->width(), SettingsWindowController::width);
  const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
  QApplication::processEvents();
  // The frame goes where the window asked to be, so the window sits off the middle by its frame's margins.
  const QSize frame = window->frameGeometry().size() - window->size();
  // The allowance is the width and height the frame adds. Without a frame both are 0, and the two
  // centres must then be the same point.
  EXPECT_LE((window->geometry().center() - middle).manhattanLength(), frame.width() + frame.height())
      << "opens in the middle of the screen";
  EXPECT_LE(controller.tabs()->tabBar()->sizeHint().width(), SettingsWindowController::width) << "every tab in sight";

  int changes = 0;
  const auto token = selection->observe([&changes] { ++changes; });
  // Tabs count from 0, so 4 is the Library pane. The second call picks the tab that is already
  // current and must not reach the observer.
  controller.tabs()->setCurrentIndex(4);
  controller.tabs()->setCurrentIndex(4);
  EXPECT_EQ(selection->get(), SettingsPane::library);
  EXPECT_EQ(changes, 1) << "picking the tab shown tells nobody";
  EXPECT_EQ(window->windowTitle(), shown(L10n::Shell::settingsWindowTitle(settingsProduct, SettingsPane::library)));

  // Moves the window off its opening place first; otherwise a window that was centred again on
  // reopening would pass as well.
  window->move(10, 20);
  window->close();
  controller.show();
  EXPECT_EQ(controller.window(), window) << "the window is kept";
  EXPECT_EQ(window->pos(), QPoint(10, 20)) << "where the person left it";
  EXPECT_EQ(controller.tabs()->currentIndex(), 4);
  EXPECT_EQ(window->width(), SettingsWindowController::width);
}

// Escape closes the window as its close button does, but a shortcut recorder that listens takes it first
// to end the recording, and the window stays.
TEST_F(SettingsWindowTest, EscapeClosesTheWindowOnceNoRecorderListens) {
  SettingsWindowController controller(parts(), showing());
  controller.show();
  QWidget* window = controller.window();
  // QApplication::focusWidget() is null while the application has no active window, and the key
  // clicks below go to the focus widget.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  controller.tabs()->setCurrentIndex(1);
  auto* pane = dynamic_cast<ShortcutsPaneView*>(controller.paneView(SettingsPane::shortcuts));
  ASSERT_NE(pane, nullptr);
  ShortcutRecorderView& recorder = *pane->captureSection()->recorder();
  recorder.field()->click();
  // Waits until the catcher exists and also holds the focus. An Escape sent sooner would go to
  // some other widget and could close the window.
  ASSERT_TRUE(eventually([&] {
    QApplication::processEvents();
    return recorder.catcher() != nullptr && QApplication::focusWidget() == recorder.catcher();
  }));

  // Sent to whatever has the focus instead of to the catcher by name, so the key takes the route
  // it takes for a person.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  settle();
  EXPECT_FALSE(capture->isRecordingShortcut());
  EXPECT_TRUE(window->isVisible());

  // The recorder lets its key catcher go once the event loop is back.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The second Escape tests the window only if no catcher is left to take the key.
  ASSERT_EQ(recorder.catcher(), nullptr);
  // The focus may have gone with the catcher, in which case the key is sent to the window itself.
  QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window, Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  // The cancelled recording gave the default back, and closing the window left it registered.
  EXPECT_EQ(registrar->registered().at(HotKeyName::captureBar()), KeyCombination::captureBarDefault);
}

TEST_F(SettingsWindowTest, PanesLeaveTheRecordersToTheShortcutsPane) {
  SettingsWindowController controller(parts(), showing());
  controller.show();
  // paneView() gives panes whose tabs have not been chosen yet. These two views can hold a
  // recorder when built for it, as their own tests show; here they are made without one.
  auto* screenshots = dynamic_cast<CaptureSettingsView*>(controller.paneView(SettingsPane::screenshots));
  ASSERT_NE(screenshots, nullptr);
  EXPECT_EQ(screenshots->shortcutSection(), nullptr);
  EXPECT_NE(screenshots->screenshotSection(), nullptr);
  auto* library = dynamic_cast<LibrarySettingsView*>(controller.paneView(SettingsPane::library));
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->recorder(), nullptr);
}

TEST_F(SettingsWindowTest, ShortcutsPaneHasBothRecordersAndTheHandoverSteps) {
  SettingsWindowController controller(parts(), showing());
  controller.show();
  controller.tabs()->setCurrentIndex(1);
  QApplication::processEvents();
  auto* pane = dynamic_cast<ShortcutsPaneView*>(controller.paneView(SettingsPane::shortcuts));
  ASSERT_NE(pane, nullptr);
  EXPECT_NE(pane->captureSection()->recorder(), nullptr);
  EXPECT_NE(pane->searchSection()->recorder(), nullptr);

  // The desktop screenshot tool's keys, in the words in which the title and the last step show
  // them.
  const std::string toolCaps = "Ctrl+Shift+Print";
  EXPECT_EQ(pane->handoverSection()->title(), shown(L10n::Shell::handoverTitle(toolCaps)));
  EXPECT_EQ(pane->handoverSentence()->text(), shown(L10n::Shell::handoverWhy(settingsProduct)));
  ASSERT_NE(pane->handoverSteps(), nullptr);
  const std::vector<QLabel*>& steps = pane->handoverSteps()->lines();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0]->text(), shown(L10n::Shell::step(1, L10n::Shell::handoverStep1().resolved())));
  EXPECT_EQ(steps[3]->text(),
            shown(L10n::Shell::step(4, L10n::Shell::handoverStep4Here(toolCaps).resolved())));
  savePicture(*controller.window(), "shortcuts-steps");
}

TEST_F(SettingsWindowTest, RecordingTheDesktopToolsKeysEndsTheHandoverUnlessTheyAreRefused) {
  SettingsWindowController controller(parts(), showing());
  controller.show();
  controller.tabs()->setCurrentIndex(1);
  QApplication::processEvents();
  auto* pane = dynamic_cast<ShortcutsPaneView*>(controller.paneView(SettingsPane::shortcuts));
  ASSERT_NE(pane, nullptr);
  ShortcutRecorderView& recorder = *pane->captureSection()->recorder();
  // Makes one whole recording attempt: opens the recorder, sends the press to its catcher and
  // settles. ASSERT_NE leaves only this lambda when it fails, not the test around it.
  const auto record = [&](int key, Qt::KeyboardModifiers modifiers) {
    recorder.field()->click();
    ASSERT_NE(recorder.catcher(), nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(recorder.catcher(), &press);
    QApplication::processEvents();
    settle();
  };
  // Has to equal what Ctrl+Shift+Print is turned into, because the test both compares the
  // registrar with it and later marks it as held.
  const KeyCombination print{108, KeyCombination::Modifiers::control | KeyCombination::Modifiers::shift};

  record(Qt::Key_Print, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(registrar->registered().at(HotKeyName::captureBar()), print);
  EXPECT_EQ(registeredShortcutKeys(*capture), ShortcutKeys::systemScreenshotTool) << "the recorded keys are the tool's";
  EXPECT_EQ(pane->handoverSentence()->text(), shown(L10n::Shell::handoverDone("Ctrl+Shift+Print")));
  // With the tool's keys recorded there is nothing left to hand over, so the steps are absent
  // altogether and not merely hidden.
  EXPECT_EQ(pane->handoverSteps(), nullptr);
  savePicture(*controller.window(), "shortcuts-done");

  // The desktop holds them, so the capture bar keeps its old keys and the steps come back.
  record(Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier);
  // Marked as held only now that the capture bar has moved to Ctrl+Shift+5, so it is the next
  // attempt that meets the refusal.
  registrar->heldBySystem.insert(print);
  record(Qt::Key_Print, Qt::ControlModifier | Qt::ShiftModifier);
  // A refusal leaves the recorder listening with the capture bar's shortcut withdrawn. Cancelling
  // ends that and registers Ctrl+Shift+5 again, which the check below needs.
  capture->cancelRecordingShortcut();
  settle();
  EXPECT_EQ(registrar->registered().at(HotKeyName::captureBar()), KeyCombination::captureBarDefault);
  EXPECT_EQ(pane->handoverSentence()->text(), shown(L10n::Shell::handoverWhy(settingsProduct)));
  ASSERT_NE(pane->handoverSteps(), nullptr);
  EXPECT_EQ(pane->handoverSteps()->lines().size(), 4u);
}

TEST_F(SettingsWindowTest, LeavingTheShortcutsPaneWhileRecordingRegistersTheOldShortcutsAgain) {
  SettingsWindowController controller(parts(), showing());
  controller.show();
  controller.tabs()->setCurrentIndex(1);
  QApplication::processEvents();
  auto* pane = dynamic_cast<ShortcutsPaneView*>(controller.paneView(SettingsPane::shortcuts));
  ASSERT_NE(pane, nullptr);
  // Both recordings begin on the models, without a click on either recorder, so what has to end
  // them is the pane being left.
  capture->beginRecordingShortcut();
  search->beginRecording();
  settle();
  // Each recording withdraws its own shortcut, so with both running the registrar is empty. This
  // shows that the checks at the end see a new registration.
  ASSERT_TRUE(registrar->registered().empty());

  // Choosing the General tab hides the Shortcuts pane, and that must cancel both recordings.
  controller.tabs()->setCurrentIndex(0);
  QApplication::processEvents();
  settle();
  EXPECT_FALSE(search->isRecording().get());
  EXPECT_FALSE(capture->isRecordingShortcut());
  EXPECT_EQ(registrar->registered().at(HotKeyName::search()), KeyCombination::searchDefault);
  EXPECT_EQ(registrar->registered().at(HotKeyName::captureBar()), KeyCombination::captureBarDefault);
}

TEST_F(SettingsWindowTest, GeneralPaneReadsTheLoginItemWhenShownAndShowsItsNotes) {
  SettingsWindowController controller(parts(), showing());
  controller.show();
  QApplication::processEvents();
  auto* pane = dynamic_cast<GeneralPaneView*>(controller.paneView(SettingsPane::general));
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->loginToggle()->isEnabled()) << "read when shown";
  EXPECT_FALSE(pane->loginToggle()->isChecked());
  // isHidden() tells whether the note itself was hidden, whatever the state of the widgets around
  // it.
  EXPECT_TRUE(pane->loginNote()->isHidden());
  EXPECT_EQ(pane->version()->text(), shown(L10n::Shell::settingsVersion({"1.5.0", std::nullopt})));

  // The next attempt to switch the login item on will fail for lack of approval. The switch must
  // fall back to off, since nothing was registered, and the note gives the reason.
  loginItem->setRegisterFailure(LoginItemError::needsApproval());
  pane->loginToggle()->click();
  EXPECT_FALSE(pane->loginToggle()->isChecked());
  EXPECT_EQ(pane->loginNote()->text(), shown(L10n::Shell::settingsLoginNeedsApproval(settingsProduct)));
  EXPECT_FALSE(pane->loginNote()->isHidden());
  savePicture(*controller.window(), "general-approval");

  // A second, different failure has to replace the first note. The code 13 travels with the error
  // into the text.
  loginItem->setRegisterFailure(LoginItemError::failed(13));
  pane->loginToggle()->click();
  EXPECT_EQ(pane->loginNote()->text(),
            shown(L10n::Shell::settingsLoginFailed(LoginItemError::failed(13), settingsProduct)));
  savePicture(*controller.window(), "general-failure");

  // Changes the login item without going through the pane, as another program might. The pane
  // reads the state when it is shown, so it is hidden and shown again to pick the change up.
  loginItem->setStatus(LoginItemStatus::on);
  pane->hide();
  pane->show();
  EXPECT_TRUE(pane->loginToggle()->isChecked()) << "a change made elsewhere shows when the pane is shown again";

  pane->welcomeButton()->click();
  EXPECT_EQ(welcomes, 1);
}

TEST_F(SettingsWindowTest, RecordingPaneStoresTheSoundsAtOnce) {
  SettingsWindowController controller(parts(), showing());
  controller.show();
  auto* pane = dynamic_cast<RecordingPaneView*>(controller.paneView(SettingsPane::recording));
  ASSERT_NE(pane, nullptr);
  // Both sounds start off, so each click below turns one on.
  EXPECT_FALSE(pane->microphone()->isChecked());
  EXPECT_FALSE(pane->systemSound()->isChecked());
  // Kept to prove at the end that switching on and off again leaves no trace in any stored option.
  const CaptureOptions before = settings->loadCaptureOptions();

  pane->microphone()->click();
  // Read back from the store with no settle() in between: the click itself must write.
  EXPECT_TRUE(settings->loadCaptureOptions().microphone);
  pane->systemSound()->click();
  EXPECT_EQ(settings->loadCaptureOptions().systemSound, RecordingIntent::SystemSound::all);

  // A second window over the same models while the first still exists. It must open with what was
  // just stored.
  SettingsWindowController reopened(parts(), showing());
  reopened.show();
  auto* again = dynamic_cast<RecordingPaneView*>(reopened.paneView(SettingsPane::recording));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->microphone()->isChecked());
  EXPECT_TRUE(again->systemSound()->isChecked());

  // These clicks are made in the second window, and the last check looks at the first, which
  // follows through the model they share.
  again->microphone()->click();
  again->systemSound()->click();
  EXPECT_EQ(settings->loadCaptureOptions(), before) << "on and off again stores what was there";
  EXPECT_FALSE(pane->microphone()->isChecked()) << "the other window follows";
}

// Makes an acknowledgement in which the id, the name and the source are the same string and the
// licence is MIT. Without a version the pane titles the entry in its form for no version.
Acknowledgement settingsPackage(const std::string& name, std::optional<std::string> version, std::string text) {
  return {.id = name,
          .name = name,
          .kind = Acknowledgement::Kind::library,
          .version = std::move(version),
          .licence = "MIT",
          .source = name,
          .appliesTo = {},
          .text = std::move(text)};
}

TEST_F(SettingsWindowTest, AboutPaneLoadsItsListOnceAndScrollsWhenTall) {
  SettingsWindowController controller(parts(), showing());
  controller.show();
  // The window is open on General here, so showing the window alone does not start the load.
  EXPECT_EQ(loads, 0) << "nothing loaded before the pane shows";
  // Tab 5 is the About pane. It is left and chosen again while the first load is still waiting,
  // which must not begin another.
  controller.tabs()->setCurrentIndex(5);
  QApplication::processEvents();
  settle();
  controller.tabs()->setCurrentIndex(0);
  controller.tabs()->setCurrentIndex(5);
  settle();
  EXPECT_EQ(loads, 1) << "one load for two shows";
  ASSERT_EQ(loading.size(), 1u);

  auto* pane = dynamic_cast<AboutPaneView*>(controller.paneView(SettingsPane::about));
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(pane->privacyNotes().size(), 3u);
  EXPECT_EQ(pane->privacyNotes()[1]->text(), shown(L10n::Shell::settingsPrivacy(settingsProduct)[1]));
  // The privacy notes do not wait for the load, but the licence list does and is still empty.
  EXPECT_TRUE(pane->licences().empty());

  // Forty lines are more than a licence box can show, so its scroll bar gets a range.
  std::string longText;
  for (int line = 0; line < 40; ++line) longText += "Permission is hereby granted, line " + std::to_string(line) + "\n";
  // The first text has blank lines and spaces around it to show the trimming. The second has no
  // version and the long text, so entry 1 serves both of those checks.
  std::vector<Acknowledgement> packages{settingsPackage("SQLiteCpp", "3.3.1", "\n\n  MIT License\n\n"),
                                        settingsPackage("nlohmann-json", std::nullopt, longText)};
  // Four more make six packages, enough for the pane to be taller than the window can grow.
  for (int more = 0; more < 4; ++more) packages.push_back(settingsPackage("pkg" + std::to_string(more), "1", "text"));
  // Taken before the list arrives, so the wait below can tell when the window has changed its
  // height.
  const int shortHeight = controller.window()->height();
  // Lets the waiting load finish with these packages; the pane fills its list from the answer.
  loading.front().resume(packages);
  settle();
  // The list is laid out, then the window follows its height.
  for (int turn = 0; turn < 10 && controller.window()->height() == shortHeight; ++turn) QApplication::processEvents();

  ASSERT_EQ(pane->licences().size(), packages.size());
  EXPECT_EQ(pane->titles()[1]->text(), shown(L10n::Shell::acknowledgementEntryNoVersion("nlohmann-json", "MIT")));
  EXPECT_EQ(pane->licences()[0]->toPlainText(), "MIT License") << "trimmed";
  EXPECT_EQ(pane->licences()[0]->accessibleName(), shown(L10n::Shell::acknowledgementText("SQLiteCpp")));
  // The text sits inside a box widget, and it is that parent which keeps the fixed height.
  EXPECT_EQ(pane->licences()[1]->parentWidget()->height(), LicenceTextBox::boxHeight);
  EXPECT_GT(pane->licences()[1]->verticalScrollBar()->maximum(), 0) << "a long licence scrolls in its box";

  // The tab holds a scroll area around the pane and not the pane itself, so the current widget is
  // the scroller.
  auto* scroller = dynamic_cast<QScrollArea*>(controller.tabs()->currentWidget());
  ASSERT_NE(scroller, nullptr);
  EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0) << "the tall pane scrolls in the window";
  const QRect screen = controller.window()->screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(controller.window()->frameGeometry()))
      << "the window, grown as tall as the screen allows, stays on it";
  savePicture(*controller.window(), "about");
}

// A pane too tall for the room below lifts the window no further than the screen needs; the shorter
// pane after it puts the window back where it was, whether centred or where the person moved it.
TEST_F(SettingsWindowTest, KeepsItsPlaceAsItsHeightChanges) {
  SettingsWindowController controller(parts(), showing());
  controller.show();
  QWidget& window = *controller.window();
  QApplication::processEvents();
  const QRect screen = window.screen()->availableGeometry();
  // Position and height on the General pane are the two values to which the window must return
  // exactly.
  const QPoint centred = window.pos();
  const int generalHeight = window.height();
  // Switches to a pane and waits until the window's height satisfies the given test. The height
  // changes some turns of the event loop after the tab does, so a position read straight away
  // could be the old one.
  const auto showPane = [&](int index, auto heightReached) {
    controller.tabs()->setCurrentIndex(index);
    settle();
    ASSERT_TRUE(eventually([&] {
      QApplication::processEvents();
      return heightReached(window.height());
    })) << "the window never took the pane's height";
  };

  // Done without showPane() because the list has to be supplied by hand before the pane can reach
  // its full height.
  controller.tabs()->setCurrentIndex(5);
  settle();
  ASSERT_EQ(loading.size(), 1u);
  std::vector<Acknowledgement> packages;
  for (int more = 0; more < 8; ++more) packages.push_back(settingsPackage("pkg" + std::to_string(more), "1", "text"));
  loading.front().resume(packages);
  settle();
  ASSERT_TRUE(eventually([&] {
    QApplication::processEvents();
    // The frame counts and not the window alone: it is the frame that has to fill the screen's
    // available height.
    return window.frameGeometry().height() == screen.height();
  })) << "the About pane never grew as tall as the screen";
  EXPECT_TRUE(screen.contains(window.frameGeometry())) << "lifted as far as the screen needs";
  // A smaller y means higher up. The window grew past the room below its centred place, so its top
  // had to rise.
  EXPECT_LT(window.y(), centred.y());

  showPane(0, [&](int height) { return height == generalHeight; });
  EXPECT_EQ(window.pos(), centred) << "back in the middle";

  // Puts the frame 40 from the left and 20 above the bottom. QRect::bottom() is the last row
  // inside, hence the 1 added. With a top of 0, a height of 800 and a frame 300 tall, y is 799 + 1
  // - 300 - 20 = 480, and the frame ends at row 779.
  const QPoint moved(screen.left() + 40, screen.bottom() + 1 - window.frameGeometry().height() - 20);
  window.move(moved);
  // The list was loaded earlier, so the pane grows now without another answer. With only 20 free
  // below, the window has to be lifted again.
  showPane(5, [&](int height) { return height > generalHeight; });
  EXPECT_TRUE(screen.contains(window.frameGeometry()));
  showPane(0, [&](int height) { return height == generalHeight; });
  EXPECT_EQ(window.pos(), moved) << "back where the person put it";

  // Closing must keep the place chosen by hand, not the one the window was lifted to for the About
  // pane.
  window.close();
  controller.show();
  EXPECT_EQ(window.pos(), moved) << "and opens there again";
}

TEST_F(SettingsWindowTest, ALongNoteWrapsWithinTheWidth) {
  // The failure puts a note under the switch once it is clicked.
  loginItem->setRegisterFailure(LoginItemError::notSigned());
  SettingsParts longName = parts();
  // Replaces only the general model. The note names the product, so a long name makes the text
  // longer than one line.
  longName.general = std::make_shared<GeneralSettingsModel>("Quorvel Screen Capture and Recording Studio", AppVersion{},
                                                            loginItem, [] {});
  SettingsWindowController controller(longName, showing());
  controller.show();
  QApplication::processEvents();
  auto* pane = dynamic_cast<GeneralPaneView*>(controller.paneView(SettingsPane::general));
  ASSERT_NE(pane, nullptr);
  pane->loginToggle()->click();
  QApplication::processEvents();
  // The window keeps its fixed width, so the note has to grow downwards instead of pushing the
  // window wider.
  EXPECT_EQ(controller.window()->width(), SettingsWindowController::width);
  EXPECT_LE(pane->loginNote()->width(), SettingsWindowController::width);
  EXPECT_GT(pane->loginNote()->height(), pane->loginNote()->fontMetrics().height()) << "more than one line";
}

TEST_F(SettingsWindowTest, EveryPaneIsPicturedInTheLightAndTheDarkAppearance) {
  ManualAppearanceSource appearance;
  // The palette takes its appearance from this source from here on, so changing the source changes
  // what the windows are drawn in.
  Palette::follow(appearance);
  testing::AppearancePictures pictures{appearance, "settings-window"};
  pictures.forEach([&] {
    // Each appearance gets a new window, while the models behind it stay those of the fixture.
    SettingsWindowController controller(parts(), showing());
    controller.show();
    for (int index = 0; index < controller.tabs()->count(); ++index) {
      controller.tabs()->setCurrentIndex(index);
      QApplication::processEvents();
      settle();
      // The About model loads once and is shared by the windows, so this is entered when its pane
      // is first shown. Clearing the entries keeps a finished load from being resumed a second
      // time.
      if (!loading.empty()) {
        loading.front().resume({settingsPackage("SQLiteCpp", "3.2.1-1", "MIT License\n\nPermission is hereby granted."),
                                settingsPackage("GNU General Public License 2", std::nullopt,
                                                std::string(30, '\n') + "GNU GENERAL PUBLIC LICENSE")});
        loading.clear();
        settle();
        // The list's layout, then the window's height that follows it.
        QApplication::processEvents();
        QApplication::processEvents();
      }
      // Each picture is named after the pane's raw value.
      pictures.save(*controller.window(), std::string(toString(controller.panes()[static_cast<std::size_t>(index)])));
    }
  });
}

// The window is made once and kept: a switch while it is open, or while it is closed, reaches every pane,
// from light to dark and back.
TEST_F(SettingsWindowTest, EveryPaneTakesTheAppearanceTheDesktopSwitchesTo) {
  ManualAppearanceSource appearance;
  Palette::follow(appearance);
  // Walks through all the tabs and checks each against the appearance in force at the time of the
  // call, so one function serves every stage below.
  const auto lookThroughThePanes = [&](SettingsWindowController& controller) {
    const DesktopAppearance now = Palette::inForce();
    for (int index = 0; index < controller.tabs()->count(); ++index) {
      controller.tabs()->setCurrentIndex(index);
      settle();
      // Only the first look at the About pane has a load waiting; later rounds find the list
      // already there.
      if (!loading.empty()) {
        loading.front().resume(
            {settingsPackage("SQLiteCpp", "3.2.1-1", "MIT License\n\nPermission is hereby granted.")});
        loading.clear();
        settle();
      }
      QApplication::processEvents();
      // Looks for the palette's window colour for this appearance in a grab of the whole window. A
      // pane that still had the old colours after a switch would fail here under its own name.
      EXPECT_TRUE(drawnIn(controller.window()->grab().toImage(),
                          Palette::color(Palette::Token::window, Palette::appearance(now))))
          << toString(controller.panes()[static_cast<std::size_t>(index)]) << (now.dark ? " in dark" : " in light");
    }
  };
  // Each start goes through three looks. Made light, the window is checked in light, then in dark
  // after a switch while open, then in light again after a switch while closed. Made dark, it runs
  // the other way round.
  for (const bool madeDark : {false, true}) {
    SCOPED_TRACE(madeDark ? "made dark" : "made light");
    appearance.set(DesktopAppearance{.dark = madeDark});
    SettingsWindowController controller(parts(), showing());
    controller.show();
    lookThroughThePanes(controller);

    appearance.set(DesktopAppearance{.dark = !madeDark});
    lookThroughThePanes(controller);

    // The switch comes while the window is hidden, and the same window is then shown again. It
    // cannot count on being made anew to get the right colours.
    controller.window()->close();
    appearance.set(DesktopAppearance{.dark = madeDark});
    controller.show();
    lookThroughThePanes(controller);
  }
  // Puts back the default appearance, since the palette is reached through static calls and not
  // through the fixture.
  appearance.set(DesktopAppearance{});
}

}  // namespace
}  // namespace quorvel::testing
