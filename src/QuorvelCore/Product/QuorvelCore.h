#pragma once
// The core namespace: the version, the platform and the names every module shares.
#include <string>
#include <string_view>

namespace quorvel::QuorvelCore {

inline constexpr std::string_view version = "1.5.0";
inline constexpr std::string_view platformName = "Linux";

// Computed anew on every read from the current identity.
std::string userAgent();
// The bundle identifier of the current identity, fixed on first use.
const std::string& logSubsystem();

}  // namespace quorvel::QuorvelCore
