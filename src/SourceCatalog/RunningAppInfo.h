#pragma once
// What the desktop says of one running application.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvel {

struct RunningAppInfo {
  std::int32_t pid = 0;
  // The desktop-file id.
  std::optional<std::string> bundleID{};
  std::optional<std::string> localizedName{};
  // The folder the application's executable lies in, when it has one of its own.
  std::optional<std::filesystem::path> bundleURL{};
  std::optional<std::filesystem::path> executableURL{};
  // Owns a mapped normal top-level window.
  bool isRegular = false;

  bool operator==(const RunningAppInfo&) const = default;
};

}  // namespace quorvel
