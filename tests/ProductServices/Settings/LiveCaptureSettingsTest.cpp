/*
 * Checks how capture options, shortcuts and the welcome flag pass through a key-value settings
 * store. Tests of single keys use the in-memory store, where they can plant odd values and look at
 * the keys left behind; the restart test uses the JSON file. A shortcut is stored as two keys, a
 * key code and modifiers, which have to be written, removed and validated together.
 */
#include "ProductServices/Settings/LiveCaptureSettings.h"

#include <gtest/gtest.h>

#include "ProductServices/Settings/LiveLibraryPreferences.h"
#include "QuorvelCore/Doubles/InMemorySettingsStorage.h"
#include "QuorvelCore/Settings/ShellSettings.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

const HotKeyName search{"search"};
const HotKeyName captureBar{"captureBar"};

TEST(LiveCaptureSettings, AFreshUserLoadsTheDefaultsAndNoShortcuts) {
  LiveCaptureSettings settings(std::make_shared<InMemorySettingsStorage>());
  EXPECT_EQ(settings.loadCaptureOptions(), CaptureOptions());
  EXPECT_EQ(settings.loadShortcut(captureBar), std::nullopt);
}

TEST(LiveCaptureSettings, OptionsAndShortcutsSurviveARestart) {
  testing::TemporaryFolder folder;
  const auto file = folder / "settings.json";
  CaptureOptions options;
  options.format = ScreenshotFormat::heic;
  options.includesWindowShadow = false;
  options.selfTimer = SelfTimer::tenSeconds;
  options.microphone = true;
  options.entry = CaptureEntry::shot(ShotMode::window);
  options.previewAutoHide = PreviewAutoHide::thirtySeconds;
  const KeyCombination shortcut{35, KeyCombination::Modifiers::command | KeyCombination::Modifiers::option};
  {
    // The inner scope destroys this store before another opens the same file, so what is loaded
    // below can come only from disk.
    LiveCaptureSettings settings(std::make_shared<LiveLibraryPreferences>(file));
    settings.saveCaptureOptions(options);
    settings.saveShortcut(shortcut, search);
  }
  auto store = std::make_shared<LiveLibraryPreferences>(file);
  LiveCaptureSettings settings(store);
  EXPECT_EQ(settings.loadCaptureOptions(), options);
  EXPECT_EQ(settings.loadShortcut(search), shortcut);
  // Equal options alone would not show a key that was never written, because loading could fill in
  // its default. So each listed key must have a stored value.
  for (const std::string_view key : CaptureOptions::Key::all) EXPECT_TRUE(store->value(key).has_value()) << key;
}

TEST(LiveCaptureSettings, AnAbsentShortcutRemovesBothKeys) {
  auto store = std::make_shared<InMemorySettingsStorage>();
  LiveCaptureSettings settings(store);
  settings.saveShortcut(KeyCombination::searchDefault, search);
  settings.saveShortcut(std::nullopt, search);
  // One shortcut had filled two keys, so an empty store means that both halves went.
  EXPECT_TRUE(store->keys().empty());
  EXPECT_EQ(settings.loadShortcut(search), std::nullopt);
}

TEST(LiveCaptureSettings, StoredShortcutsOutOfRangeOrOfAnotherKindLoadAsNone) {
  struct Case {
    const char* what;
    std::optional<SettingsValue> keyCode;
    std::optional<SettingsValue> modifiers;
  };
  // Each row spoils one half of the pair, by range, kind or absence, and the message names the row
  // that failed.
  const std::vector<Case> cases{
      {"modifiers 16", std::int64_t{1}, std::int64_t{16}},
      {"negative key code", std::int64_t{-1}, std::int64_t{8}},
      {"key code as text", std::string("1"), std::int64_t{8}},
      {"one half missing", std::int64_t{1}, std::nullopt},
  };
  for (const Case& c : cases) {
    auto store = std::make_shared<InMemorySettingsStorage>();
    // The halves go straight into the store, since saveShortcut takes a whole KeyCombination and
    // could not write such pairs. In the last row a nullopt leaves the modifiers key without a
    // value.
    store->set(c.keyCode, KeyCombination::StoredKey::keyCode(search));
    store->set(c.modifiers, KeyCombination::StoredKey::modifiers(search));
    EXPECT_EQ(LiveCaptureSettings(store).loadShortcut(search), std::nullopt) << c.what;
  }
}

TEST(ShellSettings, TheWelcomeFlagIsOnlyABooleanTrue) {
  auto store = std::make_shared<InMemorySettingsStorage>();
  ShellSettings shell(store);
  EXPECT_FALSE(shell.hasSeenWelcome());
  // An integer 1 must not be converted to true.
  store->set(std::int64_t{1}, ShellSettings::Key::welcomeSeen);
  EXPECT_FALSE(shell.hasSeenWelcome());
  shell.markWelcomeSeen();
  EXPECT_TRUE(shell.hasSeenWelcome());
  // The key is spelled out instead of taken from the constant, so a changed constant, which would
  // lose the flag of existing users, fails here.
  EXPECT_EQ(store->value("shell.welcomeSeen"), SettingsValue(true));
}

}  // namespace
}  // namespace quorvel
