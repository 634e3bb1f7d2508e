#pragma once
// What the capture model's module shares among its files.
#include <string_view>

namespace quorvel::CaptureBarModule {

// The category of the module's messages in the system log.
inline constexpr std::string_view logCategory = "CaptureBar";

}  // namespace quorvel::CaptureBarModule
