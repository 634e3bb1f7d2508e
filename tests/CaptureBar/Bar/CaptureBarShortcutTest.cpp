/*
 * Checks how the capture bar registers its global shortcut, replaces it, suspends it and reacts to
 * presses. The model talks to a counting registrar that forwards to a fake one, so tests can see
 * both the calls made and the combinations that end up registered. A refused registration is
 * reported through the shortcut error, while the settings keep what the user stored. Presses
 * arrive as a stream handled on main, so the tests drain main after each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBarFixture.h"

namespace quorvel::testing {
namespace {

using Modifiers = KeyCombination::Modifiers;

// Has to differ from the default combination, which is made unavailable in the test that changes
// to this one.
const KeyCombination commandShiftY{16, Modifiers::command | Modifiers::shift};

// Counts the registrations and removals that reach the fake registrar.
class CountingRegistrar final : public HotKeyRegistering {
 public:
  explicit CountingRegistrar(std::shared_ptr<FakeHotKeyRegistrar> fake) : fake(std::move(fake)) {}

  Expected<void, HotKeyError> registerAs(const KeyCombination& combination, const HotKeyName& name) override {
    // Recorded before the fake answers, so refused combinations count as attempts too.
    attempts.push_back(combination);
    return fake->registerAs(combination, name);
  }
  void unregister(const HotKeyName& name) override {
    // Counts the calls, whether or not the name was registered. Tests that unregister on the fake
    // directly leave this number alone.
    ++removals;
    fake->unregister(name);
  }
  AsyncStream<HotKeyName> presses() override { return fake->presses(); }
  std::optional<double> lastPressUptime(const HotKeyName& name) override { return fake->lastPressUptime(name); }

  std::shared_ptr<FakeHotKeyRegistrar> fake;
  std::vector<KeyCombination> attempts;
  int removals = 0;
};

// Wires the counting registrar to the fake and sends presses through the fake. The fake is
// declared first because the registrar is built from it.
class CaptureBarShortcutTest : public CaptureBarTest {
 protected:
  void press(const HotKeyName& name, std::optional<double> uptime) {
    ASSERT_TRUE(fake->press(name, uptime));
    main.runUntilIdle();
  }

  std::shared_ptr<FakeHotKeyRegistrar> fake = std::make_shared<FakeHotKeyRegistrar>(main);
  std::shared_ptr<CountingRegistrar> registrar = std::make_shared<CountingRegistrar>(fake);
};

TEST_F(CaptureBarShortcutTest, StartsWithTheDefaultAndTriesNothingElseWhenItIsRefused) {
  model->startShortcut(registrar);
  EXPECT_EQ(fake->registered().at(bar), KeyCombination::captureBarDefault);
  EXPECT_EQ(model->shortcutError(), std::nullopt);

  fake->unregister(bar);
  fake->unavailable.insert(KeyCombination::captureBarDefault);
  // Clearing the list leaves just the attempts of the second start. One entry is expected: when
  // the default itself is refused there is nothing further to fall back to.
  registrar->attempts.clear();
  model->startShortcut(registrar);
  EXPECT_EQ(model->shortcutError(), HotKeyError::unavailable(FakeHotKeyRegistrar::alreadyTakenStatus));
  EXPECT_EQ(registrar->attempts, std::vector<KeyCombination>{KeyCombination::captureBarDefault});
  EXPECT_EQ(model->shortcut(), KeyCombination::captureBarDefault);
}

TEST_F(CaptureBarShortcutTest, ARefusedStoredCombinationFallsBackToTheDefaultAndStaysStored) {
  settings->saveShortcut(controlOptionX, bar);
  fake->heldBySystem.insert(controlOptionX);

  model->startShortcut(registrar);

  EXPECT_EQ(model->shortcut(), KeyCombination::captureBarDefault);
  // The error about the stored combination remains although the default was registered, so the
  // user can learn why another shortcut is active.
  EXPECT_EQ(model->shortcutError(), HotKeyError::heldBySystem());
  EXPECT_EQ(fake->registered().at(bar), KeyCombination::captureBarDefault);
  // The stored value is kept, so a later start can try it again.
  EXPECT_EQ(settings->loadShortcut(bar), controlOptionX);
}

TEST_F(CaptureBarShortcutTest, AChangeStoresAnythingButTheDefaultAndARefusalChangesNothing) {
  model->startShortcut(registrar);
  ASSERT_TRUE(model->changeShortcut(controlOptionX, *registrar).has_value());
  EXPECT_EQ(model->shortcut(), controlOptionX);
  EXPECT_EQ(settings->loadShortcut(bar), controlOptionX);

  // The refused change must leave all three places as they were: the model, the registrar and the
  // settings.
  EXPECT_EQ(model->changeShortcut(commandX, *registrar),
            unexpected(HotKeyError::notUsable(KeyCombination::Missing::anotherModifier)));
  EXPECT_EQ(model->shortcut(), controlOptionX);
  EXPECT_EQ(fake->registered().at(bar), controlOptionX);
  EXPECT_EQ(settings->loadShortcut(bar), controlOptionX);

  ASSERT_TRUE(model->changeShortcut(KeyCombination::captureBarDefault, *registrar).has_value());
  // The default is stored as the absence of a value, so changing back to it removes the stored
  // combination.
  EXPECT_EQ(settings->loadShortcut(bar), std::nullopt);
}

TEST_F(CaptureBarShortcutTest, SuspendsAndResumesOnceAndAChangeEndsTheSuspension) {
  model->startShortcut(registrar);
  registrar->attempts.clear();
  // Nothing is suspended yet, so resuming must not register the shortcut a second time.
  model->resumeShortcut(*registrar);
  EXPECT_TRUE(registrar->attempts.empty());

  model->suspendShortcut(*registrar);
  // The second suspend finds the shortcut already removed and does nothing; the same holds for the
  // second resume below.
  model->suspendShortcut(*registrar);
  EXPECT_EQ(registrar->removals, 1);
  EXPECT_FALSE(fake->registered().contains(bar));
  model->resumeShortcut(*registrar);
  model->resumeShortcut(*registrar);
  EXPECT_EQ(registrar->attempts.size(), 1U);
  EXPECT_EQ(fake->registered().at(bar), KeyCombination::captureBarDefault);

  model->suspendShortcut(*registrar);
  // Another program taking the combination during the suspension is simulated here. The resume
  // then fails, and the error has to be visible.
  fake->unavailable.insert(KeyCombination::captureBarDefault);
  model->resumeShortcut(*registrar);
  EXPECT_EQ(model->shortcutError(), HotKeyError::unavailable(FakeHotKeyRegistrar::alreadyTakenStatus));

  model->suspendShortcut(*registrar);
  // A successful change registers the new combination itself. It therefore ends the suspension and
  // clears the error left by the failed resume.
  ASSERT_TRUE(model->changeShortcut(commandShiftY, *registrar).has_value());
  EXPECT_FALSE(model->shortcutIsSuspended());
  EXPECT_EQ(model->shortcutError(), std::nullopt);
}

TEST_F(CaptureBarShortcutTest, PressesToggleTheBarAndDateThePresentation) {
  CaptureOptions stored;
  stored.entry = CaptureEntry::shot(ShotMode::window);
  model->setOptions(stored);
  model->startShortcut(registrar);
  // The search shortcut is registered directly on the fake so that its press is accepted. The
  // stream carries it too, and the bar has to ignore names other than its own.
  ASSERT_TRUE(fake->registerAs(KeyCombination::searchDefault, HotKeyName::search()).has_value());
  main.runUntilIdle();

  press(HotKeyName::search(), 1.0);
  EXPECT_EQ(model->stage(), Stage::hidden());

  press(bar, 12.5);
  EXPECT_EQ(model->stage(), Stage::selecting(CaptureEntry::shot(ShotMode::window)));
  // The start time comes from the press itself and not from the moment main handles it, so a delay
  // in handling counts as part of the presentation.
  EXPECT_EQ(model->presentationStartedUptime(), 12.5);

  model->setOptions(withSelfTimer(SelfTimer::fiveSeconds));
  model->pointerMoved({300, 200}, DisplayID{1});
  model->confirm();
  main.runUntilIdle();
  ASSERT_EQ(model->stage(), Stage::countingDown(5));
  // The toggle also works during a countdown: it cancels, and the ten seconds that follow bring no
  // capture.
  press(bar, 20.0);
  EXPECT_EQ(model->stage(), Stage::cancelled());
  advance(10);
  EXPECT_TRUE(capturer->requests().empty());

  press(bar, 30.0);
  EXPECT_EQ(model->presentationStartedUptime(), 30.0);
  model->stopListeningForShortcut();
  main.runUntilIdle();
  // The fake still accepts the press because the shortcut stays registered, but nobody listens
  // now. Had it been heard, the toggle would have closed the open bar.
  press(bar, 40.0);
  EXPECT_EQ(model->presentationStartedUptime(), 30.0);
  EXPECT_TRUE(model->stage().isActive());
}

}  // namespace
}  // namespace quorvel::testing
