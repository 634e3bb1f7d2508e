#pragma once
// The application's Info.json, compiled into the binary: the product name, bundle identifier and version.
#include <string_view>

namespace quorvel {

inline constexpr std::string_view embeddedBundleIdentifierKey = "BundleIdentifier";

std::string_view embeddedInfoJson();

}  // namespace quorvel
