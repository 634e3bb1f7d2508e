#pragma once
// Why this run started. The login entry starts us with `loginSwitch`; no other launch carries it.
#include <string>
#include <string_view>
#include <vector>

#include "ProductUI/Models/Settings/LaunchReason.h"

namespace quorvel {

class LiveLaunchEvent {
 public:
  static constexpr std::string_view loginSwitch = "--login-item";

  // `arguments` without the program path.
  static LaunchReason reason(const std::vector<std::string>& arguments);
};

}  // namespace quorvel
