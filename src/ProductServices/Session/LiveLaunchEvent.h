#pragma once
// Why this run started, read from its arguments. The login entry starts us with `loginSwitch`; no other
// launch carries it. `helpSwitch` (or "-h") asks only for the usage, which lists the arguments read;
// every other argument is ignored.
#include <string>
#include <string_view>
#include <vector>

#include "ProductUI/Models/Settings/LaunchReason.h"

namespace quorvel {

class LiveLaunchEvent {
 public:
  static constexpr std::string_view loginSwitch = "--login-item";
  static constexpr std::string_view helpSwitch = "--help";

  // `arguments` without the program path.
  static LaunchReason reason(const std::vector<std::string>& arguments);
  static bool asksForUsage(const std::vector<std::string>& arguments);
  // Lines ending in "\n", for the program started as `program`.
  static std::string usage(std::string_view program, std::string_view productName);
};

}  // namespace quorvel
