#pragma once
// The product's version and build as the person sees them.
#include <optional>
#include <string>

namespace quorvel {

struct AppVersion {
  std::optional<std::string> version;
  // Present only when it adds something to the version.
  std::optional<std::string> build;

  bool operator==(const AppVersion&) const = default;
};

}  // namespace quorvel
