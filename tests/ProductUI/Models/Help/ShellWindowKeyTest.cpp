// The help and welcome windows' keys: which codes and modifiers give which window key.
#include "ProductUI/Models/Help/ShellWindowKey.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Find needs command and nothing else; the other keys need all three modifiers up. Shift is not
// passed in, so it can't change the result.
TEST(ShellWindowKey, CodesAndModifiersGiveTheWindowsKeys) {
  struct Case {
    std::string name;
    std::uint32_t code;
    bool option;
    bool command;
    bool control;
    std::optional<ShellWindowKey> key;
  };
  // No value means that the key is not one of the window's. The cases with modifiers reuse codes
  // that do count elsewhere in the table, so a failure there points to the modifiers and not to
  // the code. Code 3 appears alone, with command, and with command plus a second modifier: only
  // the second gives find.
  const std::vector<Case> cases{
      {"Return", 36, false, false, false, ShellWindowKey::confirm},
      {"keypad Enter", 76, false, false, false, ShellWindowKey::confirm},
      {"Escape", 53, false, false, false, ShellWindowKey::escape},
      {"left", 123, false, false, false, ShellWindowKey::left},
      {"right", 124, false, false, false, ShellWindowKey::right},
      {"down", 125, false, false, false, ShellWindowKey::down},
      {"up", 126, false, false, false, ShellWindowKey::up},
      {"F alone", 3, false, false, false, std::nullopt},
      {"another key", 0, false, false, false, std::nullopt},
      {"command F", 3, false, true, false, ShellWindowKey::find},
      {"command Return", 36, false, true, false, std::nullopt},
      {"option Return", 36, true, false, false, std::nullopt},
      {"control Escape", 53, false, false, true, std::nullopt},
      {"option command F", 3, true, true, false, std::nullopt},
      {"control command F", 3, false, true, true, std::nullopt},
  };
  for (const auto& [name, code, option, command, control, key] : cases) {
    // Names the failing row, since the loop reports the same line for each.
    SCOPED_TRACE(name);
    EXPECT_EQ(shellWindowKey(code, option, command, control), key);
  }
}

}  // namespace
}  // namespace quorvel
