/*
 * Compiles XKB layouts directly, without an X server, and checks the character that LiveKeyLabels
 * gives for a key code on each. The codes stand for positions, so one code yields different
 * characters on different layouts. A second test covers labels made without a connection, which
 * answer as on a US keyboard.
 */
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProductServices/Keys/LiveKeyLabels.h"

namespace quorvel {
namespace {

struct KeymapRelease {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};

std::unique_ptr<xkb_keymap, KeymapRelease> compiledLayout(const char* layout) {
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  const xkb_rule_names names{"evdev", "pc105", layout, "", ""};
  std::unique_ptr<xkb_keymap, KeymapRelease> keymap(
      xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  // The keymap holds its own reference to the context, so the local one can be dropped already.
  xkb_context_unref(context);
  return keymap;
}

TEST(KeyLabels, AreTheCharactersOfTheLayoutAtTheKeysPosition) {
  struct Case {
    const char* layout;
    std::uint32_t keyCode;
    std::optional<std::string> character;
  };
  // German swaps two letters: code 6 is z on a US keyboard and y here, code 16 the reverse. Accent
  // keys such as code 24 still give a visible character.
  const std::vector<Case> cases{
      {"us", 0, "a"},
      {"us", 23, "5"},
      {"us", 50, "`"},
      {"de", 6, "y"},
      {"de", 16, "z"},
      {"de", 41, "ö"},
      {"de", 24, "´"},
      {"de", 50, "^"},
      {"fr", 12, "a"},
      {"us", 36, "\r"},
      {"us", 52, std::nullopt},  // no key has this code
      {"us", 70000, std::nullopt},
  };
  for (const Case& test : cases) {
    const auto keymap = compiledLayout(test.layout);
    // A layout that can't be compiled gives null, which must not reach the lookup.
    ASSERT_TRUE(keymap) << test.layout;
    EXPECT_EQ(LiveKeyLabels::layoutCharacter(keymap.get(), 0, test.keyCode), test.character)
        << test.layout << " " << test.keyCode;
  }
}

TEST(KeyLabels, FallBackOnTheUsCharactersWithoutADisplay) {
  const LiveKeyLabels labels(nullptr);
  EXPECT_EQ(labels.character(6), "z");
  EXPECT_EQ(labels.character(70000), std::nullopt);
  EXPECT_EQ(labels.character(52), std::nullopt);
}

}  // namespace
}  // namespace quorvel
