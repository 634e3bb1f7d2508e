// Shortcuts as key caps, as a line of glyphs, as Linux caps and in words; the two fixed values; and the
// capture and search shortcuts as caps only while they are registered.
#include "ProductUI/Models/Settings/ShortcutKeys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "CaptureBar/Doubles/FakeHotKeyRegistrar.h"
#include "CaptureBar/Doubles/InMemoryCaptureSettings.h"
#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "CaptureBarFixture.h"
#include "ProductUI/Models/Settings/RegisteredShortcutKeys.h"
#include "ProductUI/Models/Settings/ShellShortcuts.h"
#include "ProductUI/Models/Settings/ShellTexts.h"

namespace quorvel {
namespace {

using Modifier = ShortcutKeys::Modifier;
using Flags = KeyCombination::Modifiers;

// Each row builds a shortcut and checks its caps, its line of glyphs, its spoken words and its
// Linux caps. The words are asked for twice, from the shortcut itself and from its glyph text, and
// both must agree.
TEST(ShortcutKeys, ModifiersKeepOneOrderAndEveryFormAgrees) {
  struct Case {
    // Built in several ways in the rows: from a list of modifiers, from a KeyCombination with
    // flags, or taken from the fixed systemScreenshotTool value.
    ShortcutKeys keys;
    // One entry per key cap, modifiers first and the key last. The expected glyph line is derived
    // from this, so it has no field of its own.
    std::vector<std::string> caps;
    std::string spoken;
    std::string linuxCaps;
  };
  // Modifiers come out as control, option, shift, command, whatever order they were given in, and
  // a repeated one counts once: {shift, control, shift} with 5 gives ⌃, ⇧, 5. The flags of a
  // KeyCombination follow the same order. The key's cap comes from the second argument, which may
  // be a string or a KeyName, so a named left arrow shows as ←.
  const std::vector<Case> cases{
      {ShortcutKeys({}, "5"), {"5"}, "5", "5"},
      {ShortcutKeys({Modifier::command, Modifier::control}, "K"), {"⌃", "⌘", "K"}, "Ctrl-Super-K", "Ctrl+Super+K"},
      {ShortcutKeys({Modifier::shift, Modifier::control, Modifier::shift}, "5"),
       {"⌃", "⇧", "5"},
       "Ctrl-Shift-5",
       "Ctrl+Shift+5"},
      {ShortcutKeys(KeyCombination{0, Flags::command | Flags::shift | Flags::option | Flags::control}, "A"),
       {"⌃", "⌥", "⇧", "⌘", "A"},
       "Ctrl-Alt-Shift-Super-A",
       "Ctrl+Alt+Shift+Super+A"},
      {ShortcutKeys(KeyCombination{123, Flags::option}, KeyName{KeyName::Named{NamedKey::leftArrow}}),
       {"⌥", "←"},
       "Alt-←",
       "Alt+←"},
      {ShortcutKeys::systemScreenshotTool, {"⌃", "⇧", "Print"}, "Ctrl-Shift-Print", "Ctrl+Shift+Print"},
  };
  for (const auto& [keys, caps, spoken, linuxCaps] : cases) {
    std::string text;
    // The glyph line is the caps joined with nothing between them, so ⌃, ⌘ and K give "⌃⌘K".
    for (const auto& cap : caps) text += cap;
    EXPECT_EQ(keys.caps(), caps) << text;
    EXPECT_EQ(keys.text(), text);
    EXPECT_EQ(L10n::Shell::spoken(keys), spoken) << text;
    // This overload gets only the glyph line and has to find the modifiers in it. That works for
    // these rows because no key here merges with the glyph before it.
    EXPECT_EQ(L10n::Shell::spoken(keys.text()), spoken) << text;
    EXPECT_EQ(L10n::Shell::keyCaps(keys.text()), linuxCaps) << text;
    EXPECT_EQ(L10n::Shell::keyCaps(keys), linuxCaps) << text;
  }
}

// A layout's key may type a combining mark, which joins the modifier glyph before it in a line of glyphs;
// the shortcut's own modifiers are still worded.
TEST(ShortcutKeys, AKeyThatTypesACombiningMarkKeepsTheModifiersInWords) {
  // Joined into one line, the mark would sit on the ⇧ and the pair would no longer read as a
  // modifier. That is why the checks below pass the shortcut itself and not its text().
  const ShortcutKeys keys({Modifier::control, Modifier::shift}, "\u0301");
  // As separate caps the mark stays an entry of its own, so there are three caps and not two.
  EXPECT_EQ(keys.caps(), (std::vector<std::string>{"⌃", "⇧", "\u0301"}));
  EXPECT_EQ(L10n::Shell::keyCaps(keys), "Ctrl+Shift+\u0301");
  EXPECT_EQ(L10n::Shell::spoken(keys), "Ctrl-Shift-\u0301");
}

// Equality looks at the set of modifiers and the key, not at how the shortcut was written down.
TEST(ShortcutKeys, EqualWhenModifiersAndKeyAre) {
  const ShortcutKeys repeated({Modifier::shift, Modifier::control, Modifier::shift}, "5");
  const ShortcutKeys plain({Modifier::control, Modifier::shift}, "5");
  EXPECT_EQ(repeated, plain);
  // Equal values must have equal hashes or unordered containers would treat them as different
  // keys. The unequal pairs below get no hash check, since different values may share a hash.
  EXPECT_EQ(std::hash<ShortcutKeys>{}(repeated), std::hash<ShortcutKeys>{}(plain));
  // This differs from plain only in the key, and the next one only in the modifiers, so each part
  // is shown to count by itself.
  EXPECT_NE(plain, ShortcutKeys({Modifier::control, Modifier::shift}, "S"));
  EXPECT_NE(plain, ShortcutKeys({Modifier::control}, "5"));
  // The default combination for the capture bar, labelled "5", must equal the shortcut spelled out
  // by hand as control and shift with 5.
  EXPECT_EQ(ShortcutKeys(KeyCombination::captureBarDefault, std::string("5")), plain);
}

TEST(ShortcutKeys, DefaultsAndModifierNames) {
  const auto defaults = ShellShortcuts::defaults();
  // An assertion and not an expectation, because the lines after it dereference both values and
  // the test must stop here if one is absent.
  ASSERT_TRUE(defaults.capture && defaults.search);
  EXPECT_EQ(defaults.capture->text(), "⌃⇧5");
  EXPECT_EQ(defaults.search->text(), "⌃⇧S");

  const std::pair<Modifier, LocalizedText> names[] = {
      {Modifier::control, L10n::Shell::modifierControl()},
      {Modifier::option, L10n::Shell::modifierOption()},
      {Modifier::shift, L10n::Shell::modifierShift()},
      {Modifier::command, L10n::Shell::modifierCommand()},
  };
  // Checks that each modifier is mapped to its own name, by comparing with the getter for that
  // name.
  for (const auto& [modifier, name] : names) EXPECT_EQ(L10n::Shell::modifierName(modifier), name);
}

TEST(RegisteredShortcutKeys, SearchShortcutOnlyWhileRegistered) {
  // Declared first so that it is destroyed last, after the registrar and the models that were
  // given it.
  ManualExecutor main;
  auto registrar = std::make_shared<FakeHotKeyRegistrar>(main);
  auto settings = std::make_shared<InMemoryCaptureSettings>(CaptureOptions{});
  // Makes a fresh model on each call, while the registrar and settings are shared, so that only
  // the registrar's answer differs between the two halves of the test.
  const auto search = [&] {
    return SearchShortcutModel::make(main, registrar, settings, std::make_shared<AnsiKeyLabels>(), [](auto) {});
  };

  const auto registered = search();
  registered->start();
  EXPECT_EQ(registeredShortcutKeys(*registered), ShellShortcuts::defaults().search);
  // Stopped before the second model starts, since both ask the same registrar for the same
  // shortcut.
  registered->stop();

  // From here the fake refuses the default search combination. This has to be set before the
  // second model starts, because starting is when it asks.
  registrar->unavailable.insert(KeyCombination::searchDefault);
  const auto refused = search();
  refused->start();
  // A refused shortcut gives no keys at all, and not the keys that were wanted, so a text cannot
  // promise a shortcut that does nothing.
  EXPECT_EQ(registeredShortcutKeys(*refused), std::nullopt);
  refused->stop();
  // Runs what is still queued while the objects it may use exist.
  main.runUntilIdle();
}

// Adds a settings pane to the capture bar fixture, with a registrar whose refusals the test
// controls. The order of the members matters: pane is built from registrar, so registrar has to be
// declared above it, while main and model come from the base class and exist before both.
class RegisteredCaptureShortcutTest : public testing::CaptureBarTest {
 protected:
  std::shared_ptr<FakeHotKeyRegistrar> registrar = std::make_shared<FakeHotKeyRegistrar>(main);
  CaptureSettingsModel pane{model, registrar, std::make_shared<AnsiKeyLabels>()};
};

// Goes from refused to registered on one pane, to show that the answer follows the current state
// and is not fixed when the pane is made.
TEST_F(RegisteredCaptureShortcutTest, CaptureShortcutOnlyWhileRegistered) {
  registrar->unavailable.insert(KeyCombination::captureBarDefault);
  // The model gets the same registrar that the pane holds, so both see the same refusal.
  model->startShortcut(registrar);
  EXPECT_EQ(registeredShortcutKeys(pane), std::nullopt);

  registrar->unavailable.clear();
  // Asks for the default again now that nothing is refused. settle() then lets the pending work
  // finish before the result is read.
  pane.restoreDefaultShortcut();
  settle();
  EXPECT_EQ(registeredShortcutKeys(pane), ShellShortcuts::defaults().capture);
}

}  // namespace
}  // namespace quorvel
