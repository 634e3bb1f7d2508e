#pragma once
// What the markup model's module shares among its files.
#include <string_view>

namespace quorvel::MarkupModule {

// The category of the module's messages in the system log.
inline constexpr std::string_view logCategory = "Markup";

}  // namespace quorvel::MarkupModule
