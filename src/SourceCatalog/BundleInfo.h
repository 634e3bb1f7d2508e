#pragma once
// The identity of one application folder.
#include <filesystem>
#include <optional>
#include <string>

namespace quorvel {

struct BundleInfo {
  std::filesystem::path url;
  std::optional<std::string> bundleID{};
  std::optional<std::string> displayName{};

  bool operator==(const BundleInfo&) const = default;
};

}  // namespace quorvel
