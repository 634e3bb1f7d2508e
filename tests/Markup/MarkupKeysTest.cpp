/*
 * Checks how raw key presses become editing keys and window commands, and how tools, colours,
 * weights, text sizes and file extensions map to their values. The two translations take the same
 * six parts of a key press and are meant to be read together: a press that one of them answers
 * with nothing may belong to the other, as Command-C does. Both tables run through a loop that
 * prints the characters of a failing case.
 */
#include <gtest/gtest.h>

#include "CaptureBar/Keys/KeyName.h"
#include "Markup/Editor/MarkupCommand.h"
#include "Markup/Editor/MarkupKey.h"
#include "Markup/Editor/MarkupKeyboard.h"
#include "Markup/Editor/MarkupTextSize.h"
#include "Markup/Editor/MarkupWeight.h"
#include "Markup/Pictures/MarkupInks.h"
#include "Markup/Pictures/MarkupPictureFormat.h"

namespace quorvel {
namespace {

// The tables below fill this by position, so the order of the fields matters: shift, option,
// command, control. Trailing modifiers left out of a row are not held.
struct KeyPress {
  std::uint16_t code = 0;
  // Absent characters and an empty string are separate cases, and both must be handled without
  // reading a first character.
  std::optional<std::string> characters;
  bool shift = false;
  bool option = false;
  bool command = false;
  bool control = false;
};

// Narrows the code to the type the translations take, so rows can name a key instead of giving its
// number.
std::uint16_t codeOf(NamedKey key) { return static_cast<std::uint16_t>(keyCode(key)); }

// Key codes of letters and digits do not matter to the translation; 0 stands for "some other key".
constexpr std::uint16_t otherKey = 0;

TEST(MarkupKeysTest, EditingKeysFromKeyPresses) {
  struct Case {
    KeyPress press;
    std::optional<MarkupKey> expected;
  };
  // With Command held, z means undo or, with Shift, redo, whether or not the character itself
  // arrives in upper case; adding Option or Control cancels it. Return confirms even with Option
  // but not with Control. Arrows and Tab pass their modifiers on for the editor to interpret.
  // Plain characters are lowercased, also beyond ASCII, and must be a single letter, digit or one
  // of the accepted signs, so "/" and "ab" give nothing.
  const Case cases[] = {
      {{otherKey, "z", false, false, true, false}, MarkupKey::undo()},
      {{otherKey, "z", true, false, true, false}, MarkupKey::redo()},
      {{otherKey, "Z", true, false, true, false}, MarkupKey::redo()},
      {{otherKey, "z", false, true, true, false}, std::nullopt},
      {{otherKey, "z", false, false, true, true}, std::nullopt},
      {{otherKey, "c", false, false, true, false}, std::nullopt},
      {{codeOf(NamedKey::returnKey), "\r", false, true, false, false}, MarkupKey::confirm()},
      {{codeOf(NamedKey::enter), "\x03"}, MarkupKey::confirm()},
      {{codeOf(NamedKey::returnKey), "\r", false, false, false, true}, std::nullopt},
      {{codeOf(NamedKey::tab), "\t", true}, MarkupKey::tab(true)},
      {{codeOf(NamedKey::deleteKey), std::nullopt}, MarkupKey::deleteKey()},
      {{codeOf(NamedKey::forwardDelete), std::nullopt}, MarkupKey::deleteKey()},
      {{codeOf(NamedKey::escape), "\x1b"}, MarkupKey::escape()},
      {{codeOf(NamedKey::leftArrow), std::nullopt, false, true}, MarkupKey::arrow(MarkupDirection::left, false, true)},
      {{codeOf(NamedKey::upArrow), std::nullopt, true, true}, MarkupKey::arrow(MarkupDirection::up, true, true)},
      {{codeOf(NamedKey::downArrow), std::nullopt}, MarkupKey::arrow(MarkupDirection::down, false, false)},
      {{codeOf(NamedKey::rightArrow), std::nullopt, true}, MarkupKey::arrow(MarkupDirection::right, true, false)},
      {{otherKey, "B", true}, MarkupKey::ofCharacter("b")},
      {{otherKey, "7"}, MarkupKey::ofCharacter("7")},
      {{otherKey, "Ä"}, MarkupKey::ofCharacter("ä")},
      {{otherKey, "="}, MarkupKey::ofCharacter("=")},
      {{otherKey, "+", true}, MarkupKey::ofCharacter("+")},
      {{otherKey, "/"}, std::nullopt},
      {{otherKey, "a", false, true}, std::nullopt},
      {{otherKey, ""}, std::nullopt},
      {{otherKey, "ab"}, std::nullopt},
      {{otherKey, std::nullopt}, std::nullopt},
  };
  for (const Case& each : cases) {
    const KeyPress& press = each.press;
    // `fromKeyEvent` takes three bools in a row after shift, so swapped arguments would compile;
    // the rows with differing modifiers are what catches that.
    EXPECT_EQ(
        MarkupKey::fromKeyEvent(press.code, press.characters, press.shift, press.option, press.command, press.control),
        each.expected)
        << press.code << " " << press.characters.value_or("(none)");
  }
  // Holding an arrow down may repeat it, whereas a held confirm or tool letter must not act again.
  EXPECT_TRUE(MarkupKey::arrow(MarkupDirection::up, false, false).repeats());
  EXPECT_FALSE(MarkupKey::confirm().repeats());
  EXPECT_FALSE(MarkupKey::ofCharacter("a").repeats());
}

TEST(MarkupKeysTest, WindowCommandsFromKeyPresses) {
  struct Case {
    KeyPress press;
    std::optional<MarkupCommand> expected;
  };
  // Modifiers are matched exactly for most commands: Command-Return is done but not with Shift,
  // copy refuses Shift, and saving a copy requires it. Zooming in is the exception, accepting "="
  // with Shift as well as "+" without, because the two can share a key. Option or Control rules a
  // command out.
  const Case cases[] = {
      {{codeOf(NamedKey::returnKey), "\r", false, false, true}, MarkupCommand::done},
      {{codeOf(NamedKey::enter), "\x03", false, false, true}, MarkupCommand::done},
      {{codeOf(NamedKey::returnKey), "\r", true, false, true}, std::nullopt},
      {{codeOf(NamedKey::returnKey), "\r"}, std::nullopt},
      {{otherKey, "c", false, false, true}, MarkupCommand::copy},
      {{otherKey, "c", true, false, true}, std::nullopt},
      {{otherKey, "s", false, false, true}, std::nullopt},
      {{otherKey, "S", true, false, true}, MarkupCommand::saveCopy},
      {{otherKey, "9", false, false, true}, MarkupCommand::zoomToFit},
      {{otherKey, "1", false, false, true}, MarkupCommand::actualSize},
      {{otherKey, "-", false, false, true}, MarkupCommand::zoomOut},
      {{otherKey, "=", true, false, true}, MarkupCommand::zoomIn},
      {{otherKey, "+", false, false, true}, MarkupCommand::zoomIn},
      {{otherKey, "0", false, false, true}, std::nullopt},
      {{otherKey, "z", false, true, true}, std::nullopt},
      {{otherKey, "c", false, false, true, true}, std::nullopt},
  };
  for (const Case& each : cases) {
    const KeyPress& press = each.press;
    EXPECT_EQ(markupCommandFromKeyEvent(press.code, press.characters, press.shift, press.option, press.command,
                                        press.control),
              each.expected)
        << press.characters.value_or("(none)");
  }
  // `letter` gives a lower-case letter for some commands and nothing for others. Copy has none
  // here even though Command-C triggers it above, so an empty answer does not mean a command lacks
  // a shortcut.
  EXPECT_EQ(letter(MarkupCommand::saveCopy), "s");
  EXPECT_EQ(letter(MarkupCommand::share), "e");
  EXPECT_EQ(letter(MarkupCommand::revert), "r");
  EXPECT_EQ(letter(MarkupCommand::copy), std::nullopt);
}

TEST(MarkupKeysTest, ToolColourAndStyleValues) {
  // Names are matched with their case, so "Select" is unknown; the same goes for "Heavy" below.
  EXPECT_EQ(markupToolFromString("Select"), std::nullopt);
  EXPECT_EQ(markupToolFromString("pixelate"), MarkupTool::pixelate);
  // Cropping is a tool that adds no shape, so code that asks what a tool draws has to expect
  // nothing.
  EXPECT_EQ(draws(MarkupTool::crop), std::nullopt);
  EXPECT_EQ(draws(MarkupTool::highlighter), MarkupShapeKind::highlighter);
  // Colours are chosen by digits and tools by letters, through overloads of the same function.
  EXPECT_EQ(MarkupKeyboard::key(MarkupColor::white), "7");
  EXPECT_EQ(MarkupKeyboard::key(MarkupColor::red), "1");
  EXPECT_EQ(MarkupKeyboard::key(MarkupTool::select), "v");
  // Stepping stops at both ends instead of wrapping round: the lightest weight stays light and the
  // largest text stays large.
  EXPECT_EQ(stepped(MarkupWeight::light, false), MarkupWeight::light);
  EXPECT_EQ(stepped(MarkupWeight::regular, true), MarkupWeight::heavy);
  EXPECT_EQ(stepped(MarkupTextSize::large, true), MarkupTextSize::large);
  EXPECT_EQ(stepped(MarkupTextSize::medium, false), MarkupTextSize::small);
  EXPECT_EQ(markupWeightFromString("Heavy"), std::nullopt);
  // The top byte AA is ignored. FF becomes 1.0, 80 is 128 and becomes 128 / 255, and 00 becomes 0.
  EXPECT_EQ(MarkupInk::fromHex(0xAAFF8000), (MarkupInk{1.0, 128 / 255.0, 0.0}));
  // The inks come from the function passed in, so a caller decides the actual colours.
  EXPECT_EQ(MarkupInks([](MarkupColor) {
              return MarkupInk{0.5, 0.5, 0.5};
            })[MarkupColor::blue],
            (MarkupInk{0.5, 0.5, 0.5}));
  // Without a function, white is the default ink.
  EXPECT_EQ(MarkupInks()[MarkupColor::white], MarkupInk{});
  // Case and a leading dot do not matter, and heif counts as HEIC. An empty or unknown extension
  // falls back to PNG, so a caller gets a usable format even for "gif".
  EXPECT_EQ(markupPictureFormatOfExtension("JPEG"), MarkupPictureFormat::jpeg);
  EXPECT_EQ(markupPictureFormatOfExtension(".heif"), MarkupPictureFormat::heic);
  EXPECT_EQ(markupPictureFormatOfExtension(""), MarkupPictureFormat::png);
  EXPECT_EQ(markupPictureFormatOfExtension("gif"), MarkupPictureFormat::png);
}

}  // namespace
}  // namespace quorvel
