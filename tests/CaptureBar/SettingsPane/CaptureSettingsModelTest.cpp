/*
 * Drives the settings pane's model against the capture bar's model and a fake registrar, and
 * checks both sides after each step. Shortcut changes go from the pane to the registrar and the
 * stored settings, with recording as a state in between: it has to be begun before a combination
 * is accepted, and it ends by recording, cancelling or restoring the default. Option setters go
 * through the pane into the bar model's options and from there into the settings.
 */
#include "CaptureBar/SettingsPane/CaptureSettingsModel.h"

#include <gtest/gtest.h>

#include <memory>

#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBarFixture.h"

namespace quorvel::testing {
namespace {

using Modifiers = KeyCombination::Modifiers;

class CaptureSettingsModelTest : public CaptureBarTest {
 protected:
  // The registrar and pane initializers below run before this body, so the default shortcut is
  // registered by the time a test starts.
  CaptureSettingsModelTest() { model->startShortcut(registrar); }

  // Declared before the pane because the pane's initializer uses it.
  std::shared_ptr<FakeHotKeyRegistrar> registrar = std::make_shared<FakeHotKeyRegistrar>(main);
  CaptureSettingsModel pane{model, registrar, std::make_shared<AnsiKeyLabels>()};
};

TEST_F(CaptureSettingsModelTest, RecordsANewShortcutWhileTheOldOneIsUnregistered) {
  // Outside recording a usable combination is turned down too, and the default stays in place.
  EXPECT_FALSE(pane.recordShortcut(controlOptionX));
  EXPECT_EQ(pane.shortcut(), KeyCombination::captureBarDefault);
  EXPECT_EQ(pane.shortcutKeyName(), (KeyName{KeyName::Character{"5"}}));
  EXPECT_TRUE(pane.shortcutIsDefault());

  int observed = 0;
  const auto token = pane.observe([&] { ++observed; });
  pane.beginRecordingShortcut();
  EXPECT_TRUE(pane.isRecordingShortcut());
  EXPECT_EQ(observed, 1);
  EXPECT_FALSE(registrar->registered().contains(bar));

  // A refused combination keeps recording open, so the old shortcut stays unregistered until a
  // usable one is recorded or recording is cancelled.
  EXPECT_FALSE(pane.recordShortcut(commandX));
  EXPECT_EQ(pane.refusal(), HotKeyError::notUsable(KeyCombination::Missing::anotherModifier));
  EXPECT_EQ(pane.shortcutProblem(), HotKeyError::notUsable(KeyCombination::Missing::anotherModifier));
  EXPECT_TRUE(pane.isRecordingShortcut());
  EXPECT_FALSE(registrar->registered().contains(bar));

  EXPECT_TRUE(pane.recordShortcut(controlOptionX));
  EXPECT_FALSE(pane.isRecordingShortcut());
  EXPECT_EQ(pane.refusal(), std::nullopt);
  EXPECT_EQ(registrar->registered().at(bar), controlOptionX);
  EXPECT_EQ(settings->loadShortcut(bar), controlOptionX);
  EXPECT_TRUE(pane.canRestoreDefaultShortcut());
}

TEST_F(CaptureSettingsModelTest, CancellingRegistersThePreviousShortcutAgain) {
  pane.beginRecordingShortcut();
  // Leaves a refusal behind, so that cancelling has one to clear.
  pane.recordShortcut(commandX);
  pane.cancelRecordingShortcut();
  EXPECT_FALSE(pane.isRecordingShortcut());
  EXPECT_EQ(pane.refusal(), std::nullopt);
  EXPECT_EQ(registrar->registered().at(bar), KeyCombination::captureBarDefault);
  EXPECT_TRUE(pane.shortcutIsRegistered());
}

TEST_F(CaptureSettingsModelTest, RestoringTheDefaultAsksAgainEvenWhenItIsTheShortcut) {
  // Makes registration fail while the chosen shortcut still equals the default: the default can
  // then be restored because it is not registered, not because it differs.
  registrar->unavailable.insert(KeyCombination::captureBarDefault);
  registrar->unregister(bar);
  model->startShortcut(registrar);
  EXPECT_FALSE(pane.shortcutIsRegistered());
  EXPECT_TRUE(pane.canRestoreDefaultShortcut());

  pane.beginRecordingShortcut();
  // Recording ends even though the registration fails; the registrar's error remains as the
  // refusal.
  pane.restoreDefaultShortcut();
  EXPECT_FALSE(pane.isRecordingShortcut());
  EXPECT_EQ(pane.refusal(), HotKeyError::unavailable(FakeHotKeyRegistrar::alreadyTakenStatus));

  registrar->unavailable.clear();
  pane.restoreDefaultShortcut();
  EXPECT_EQ(pane.refusal(), std::nullopt);
  EXPECT_TRUE(pane.shortcutIsRegistered());
  EXPECT_FALSE(pane.canRestoreDefaultShortcut());
}

TEST_F(CaptureSettingsModelTest, OptionsAreFieldsOfTheBarsOptions) {
  model->present(CaptureEntry::record(RecordMode::area));
  pane.setRecordsSystemSound(false);
  EXPECT_EQ(settings->saveCount(), 1);

  // Taken after system sound was switched off, so switching it on below is a real change.
  const CaptureOptions before = model->options();
  pane.setFormat(ScreenshotFormat::heic);
  pane.setRecordsSystemSound(true);
  pane.setRecordsMicrophone(true);
  pane.setIncludesWindowShadow(false);
  pane.setPreviewAutoHide(PreviewAutoHide::thirtySeconds);

  // Starting from the earlier options also proves that fields without a setter call here keep
  // their values.
  CaptureOptions expected = before;
  expected.format = ScreenshotFormat::heic;
  expected.systemSound = RecordingIntent::SystemSound::all;
  expected.microphone = true;
  expected.includesWindowShadow = false;
  expected.previewAutoHide = PreviewAutoHide::thirtySeconds;
  EXPECT_EQ(model->options(), expected);
  EXPECT_EQ(settings->loadCaptureOptions(), expected);
  EXPECT_TRUE(pane.recordsSystemSound());
  EXPECT_EQ(pane.format(), ScreenshotFormat::heic);
}

}  // namespace
}  // namespace quorvel::testing
