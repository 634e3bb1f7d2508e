#pragma once
// What the platform readers share.
#include <string_view>

namespace quorvel::UnderstandingLiveModule {

// The log category of every reader in this module.
inline constexpr std::string_view logCategory = "UnderstandingLive";

}  // namespace quorvel::UnderstandingLiveModule
