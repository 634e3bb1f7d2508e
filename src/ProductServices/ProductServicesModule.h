#pragma once
// What the live platform services share.
#include <string_view>

namespace quorvel::ProductServicesModule {

// The log category of every live service.
inline constexpr std::string_view logCategory = "ProductServices";

}  // namespace quorvel::ProductServicesModule
