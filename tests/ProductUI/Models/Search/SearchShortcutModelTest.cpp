/*
 * Checks how the search shortcut is loaded, registered, recorded and restored, using a fake
 * registrar and settings kept in memory. The model joins three states that can differ: the
 * combination it reports, the one registered, and the one stored. Starting registers the stored
 * combination or the default, recording lets go of it for a while, and a refusal leaves the former
 * combination as the model's shortcut. Presses travel from the registrar through the executor to
 * the callback, so the executor must run before they are checked.
 */
#include "ProductUI/Models/Search/SearchShortcutModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"

namespace quorvel {
namespace {

using Modifiers = KeyCombination::Modifiers;

const KeyCombination commandShiftF{3, Modifiers::command | Modifiers::shift};
const KeyCombination controlOptionK{40, Modifiers::control | Modifiers::option};
const HotKeyName search = HotKeyName::search();

class SearchShortcutModelTest : public ::testing::Test {
 protected:
  // What the registrar really holds under a name, or nothing. It is compared with the model's own
  // shortcut because the model goes on reporting a combination that was refused or is released for
  // recording.
  std::optional<KeyCombination> registered(const HotKeyName& name) const {
    const auto found = registrar->registered().find(name);
    return found == registrar->registered().end() ? std::nullopt : std::optional(found->second);
  }

  ManualExecutor main;
  std::shared_ptr<FakeHotKeyRegistrar> registrar = std::make_shared<FakeHotKeyRegistrar>(main);
  std::shared_ptr<InMemoryCaptureSettings> settings = std::make_shared<InMemoryCaptureSettings>(CaptureOptions{});
  std::vector<std::optional<double>> presses;
  // Declared last because it is made from the members above, and its callback appends to presses.
  std::shared_ptr<SearchShortcutModel> model =
      SearchShortcutModel::make(main, registrar, settings, std::make_shared<AnsiKeyLabels>(),
                                [this](std::optional<double> uptime) { presses.push_back(uptime); });
};

TEST_F(SearchShortcutModelTest, StartsWithTheDefaultWhenNothingIsStored) {
  model->start();
  EXPECT_EQ(model->shortcut().get(), KeyCombination::searchDefault);
  EXPECT_EQ(registered(search), KeyCombination::searchDefault);
  EXPECT_EQ(model->shortcutError().get(), std::nullopt);
  EXPECT_FALSE(model->canRestoreDefault());
  // Using the default writes nothing, so an empty setting stands for the default.
  EXPECT_EQ(settings->loadShortcut(search), std::nullopt);
}

TEST_F(SearchShortcutModelTest, ARefusedStoredCombinationGivesWayToTheDefaultAndStaysStored) {
  // The stored combination is refused when the model starts, so the default is registered in its
  // place. The setting is left alone and the refusal stays readable as the problem.
  settings->saveShortcut(commandShiftF, search);
  registrar->heldBySystem.insert(commandShiftF);
  model->start();
  EXPECT_EQ(model->shortcut().get(), KeyCombination::searchDefault);
  EXPECT_EQ(registered(search), KeyCombination::searchDefault);
  EXPECT_EQ(model->problem(), HotKeyError::heldBySystem());
  EXPECT_TRUE(model->canRestoreDefault());
  EXPECT_EQ(settings->loadShortcut(search), commandShiftF);
}

TEST_F(SearchShortcutModelTest, ARefusedDefaultIsNotTriedTwice) {
  // The default itself is refused, so there is nothing to fall back to: the model still reports
  // it, with an error, while nothing is registered.
  registrar->unavailable.insert(KeyCombination::searchDefault);
  model->start();
  EXPECT_EQ(model->shortcut().get(), KeyCombination::searchDefault);
  EXPECT_EQ(model->shortcutError().get(), HotKeyError::unavailable(FakeHotKeyRegistrar::alreadyTakenStatus));
  EXPECT_EQ(registered(search), std::nullopt);
}

TEST_F(SearchShortcutModelTest, RecordingTheCaptureBarsCombinationIsRefusedAndRecordingGoesOn) {
  ASSERT_TRUE(registrar->registerAs(KeyCombination::captureBarDefault, HotKeyName::captureBar()));
  model->start();
  // Recording has not begun, so the combination is turned down although nothing else holds it.
  EXPECT_FALSE(model->record(controlOptionK));
  // Beginning to record releases the current combination, and it stays released after a refused
  // attempt. Cancelling registers it again and clears the refusal.
  model->beginRecording();
  EXPECT_EQ(registered(search), std::nullopt);
  EXPECT_FALSE(model->record(KeyCombination::captureBarDefault));
  EXPECT_TRUE(model->isRecording().get());
  EXPECT_EQ(model->refusal().get(), HotKeyError::heldByShortcut(HotKeyName::captureBar()));
  EXPECT_EQ(model->shortcut().get(), KeyCombination::searchDefault);

  model->cancelRecording();
  EXPECT_FALSE(model->isRecording().get());
  EXPECT_EQ(model->refusal().get(), std::nullopt);
  EXPECT_EQ(registered(search), KeyCombination::searchDefault);
}

TEST_F(SearchShortcutModelTest, ARecordedCombinationIsStoredAndTheDefaultStoredAsNothing) {
  model->start();
  model->beginRecording();
  EXPECT_TRUE(model->record(controlOptionK));
  EXPECT_EQ(model->shortcut().get(), controlOptionK);
  EXPECT_EQ(registered(search), controlOptionK);
  EXPECT_EQ(settings->loadShortcut(search), controlOptionK);

  model->beginRecording();
  // Restoring also ends the recording in progress, and it removes the stored combination instead
  // of storing the default.
  model->restoreDefault();
  EXPECT_FALSE(model->isRecording().get());
  EXPECT_EQ(model->shortcut().get(), KeyCombination::searchDefault);
  EXPECT_EQ(registered(search), KeyCombination::searchDefault);
  EXPECT_EQ(settings->loadShortcut(search), std::nullopt);
}

TEST_F(SearchShortcutModelTest, ARefusedRestoreKeepsTheCombinationInForce) {
  model->start();
  model->beginRecording();
  ASSERT_TRUE(model->record(controlOptionK));
  // The capture bar can take the search default only now, because recording another combination
  // has released it.
  ASSERT_TRUE(registrar->registerAs(KeyCombination::searchDefault, HotKeyName::captureBar()));
  // The default is now held under another name, so restoring fails. The recorded combination must
  // still be registered afterwards, or search would be left without a shortcut.
  model->restoreDefault();
  EXPECT_EQ(model->shortcut().get(), controlOptionK);
  EXPECT_EQ(registered(search), controlOptionK);
  EXPECT_EQ(model->refusal().get(), HotKeyError::heldByShortcut(HotKeyName::captureBar()));
}

TEST_F(SearchShortcutModelTest, OnlyPressesOfTheSearchShortcutAreReportedByOneListener) {
  ASSERT_TRUE(registrar->registerAs(KeyCombination::captureBarDefault, HotKeyName::captureBar()));
  model->start();
  // A second start must not add a listener, or one press would be reported twice.
  model->start();
  // Lets the listening task get going before the first press.
  main.runUntilIdle();
  registrar->press(HotKeyName::captureBar(), 1.0);
  registrar->press(search, 2.5);
  main.runUntilIdle();
  EXPECT_EQ(presses, std::vector<std::optional<double>>{2.5});
  EXPECT_EQ(registrar->listenerCount(), 1u);

  // Stopping releases the combination and ends the listening; the count is read after the executor
  // has run, so that the task can finish.
  model->stop();
  main.runUntilIdle();
  EXPECT_EQ(registered(search), std::nullopt);
  EXPECT_EQ(registrar->listenerCount(), 0u);
}

}  // namespace
}  // namespace quorvel
