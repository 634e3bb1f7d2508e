// The capture shortcut's recorder on a real X display of its own, with the live global shortcuts and
// XTest as the person's keyboard: while it listens, the keys of the search shortcut, which the desktop
// hands to our grab before any window, are refused as keys that shortcut has, and search nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "CaptureBar/Doubles/CaptureBarPreview.h"
#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"
#include "ProductServices/Keys/LiveHotKeyRegistrar.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductUI/Models/Texts/CaptureTexts.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Shortcuts/ActiveWindowKeys.h"
#include "ProductUI/Widgets/Settings/CaptureShortcutSection.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutKeyCatcher.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutRecorderView.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Support/X11/XTestInput.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

namespace quorvel::testing {
namespace {

// Keycodes of the X server's default keyboard.
constexpr std::uint8_t escapeKeycode = 9;
constexpr std::uint8_t sKeycode = 39;

Task<void> collectPresses(AsyncStream<HotKeyName> stream, std::vector<HotKeyName>& into) {
  for (;;) {
    std::optional<HotKeyName> name = co_await stream.next();
    if (!name) co_return;
    into.push_back(*name);
  }
}

class ShortcutRecorderOnScreenTest : public ::testing::Test {
 protected:
  ShortcutRecorderOnScreenTest() {
    hotKeys->offerPressesFirst(&activeWindowTakesKeys);
    bar.model->startShortcut(hotKeys);
  }
  // Both tasks that follow the presses end before the main executor goes with the fixture. A cancel
  // queues the task's resumption at once and the executor runs jobs in order, so once the test's own
  // task, cancelled last, has ended, the bar's has too.
  void TearDown() override {
    section.hide();
    bar.model->stopListeningForShortcut();
    EXPECT_TRUE(cancelledOnScreen(collecting)) << "the presses were never let go";
  }

  TestClient client{PrivateXServer::shared().display()};
  MainExecutor main;
  std::shared_ptr<LiveHotKeyRegistrar> hotKeys =
      std::make_shared<LiveHotKeyRegistrar>(*X11Connection::open(PrivateXServer::shared().display()), main);
  CaptureBarPreview bar{main, FixedDisplayLister::sampleLayout(), CaptureOptions{}, true};
  std::shared_ptr<CaptureSettingsModel> settings =
      std::make_shared<CaptureSettingsModel>(bar.model, hotKeys, std::make_shared<AnsiKeyLabels>());
  CaptureShortcutSection section{settings, bar.model, std::nullopt};
  std::vector<HotKeyName> searches;
  TaskHandle<void> collecting = spawn(main, collectPresses(hotKeys->presses(), searches));
};

TEST_F(ShortcutRecorderOnScreenTest, TheSearchShortcutsKeysAreRefusedWhileRecordingAndSearchNothing) {
  ASSERT_TRUE(hotKeys->registerAs(KeyCombination::searchDefault, HotKeyName::search()));
  section.show();
  section.activateWindow();
  ASSERT_TRUE(waitOnScreen([&] { return section.isActiveWindow(); })) << "the section never took the keyboard";
  ShortcutRecorderView& recorder = *section.recorder();
  recorder.field()->click();
  ASSERT_TRUE(waitOnScreen([&] {
    return recorder.catcher() != nullptr && QApplication::focusWidget() == recorder.catcher();
  })) << "the recorder never listened";

  tapWithControlShift(client, sKeycode);
  ASSERT_TRUE(waitOnScreen([&] { return section.problem()->isVisible() || !searches.empty(); }))
      << "the keys went nowhere";
  EXPECT_EQ(section.problem()->text().toStdString(),
            L10n::Capture::shortcutRefused(HotKeyError::heldByShortcut(HotKeyName::search())).resolved());
  EXPECT_TRUE(settings->isRecordingShortcut());
  EXPECT_TRUE(searches.empty());
  EXPECT_EQ(bar.model->shortcut(), KeyCombination::captureBarDefault);

  // Not listening, the same keys search again.
  tapKey(client, escapeKeycode);
  ASSERT_TRUE(waitOnScreen([&] { return !settings->isRecordingShortcut(); }));
  tapWithControlShift(client, sKeycode);
  EXPECT_TRUE(waitOnScreen([&] { return searches == std::vector{HotKeyName::search()}; }));
}

}  // namespace
}  // namespace quorvel::testing
