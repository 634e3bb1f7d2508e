#pragma once
// The product's version and build as the person sees them.
#include <optional>
#include <string>

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

struct AppVersion {
  std::optional<std::string> version;
  // Present only when it adds something to the version.
  std::optional<std::string> build;

  // From the bundle information: "Version" is the short value, "Build" the long one. A value that is
  // not text, or only blanks, counts as missing; the build alone stands as the version.
  static AppVersion fromInfo(const ProductIdentity::InfoDictionary& info);

  bool operator==(const AppVersion&) const = default;
};

}  // namespace quorvel
