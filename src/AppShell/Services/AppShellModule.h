#pragma once
// What the application shell shares.
#include <string_view>

namespace quorvel::AppShellModule {

// The log category of the shell.
inline constexpr std::string_view logCategory = "App";

}  // namespace quorvel::AppShellModule
