#pragma once
// Why the corner mark could not be made or blended, as a short lower-case detail.
#include <string>

namespace quorvel {

struct ClipMarkError {
  std::string detail;

  // "The corner mark could not be drawn: " + detail + ".".
  std::string reason() const { return "The corner mark could not be drawn: " + detail + "."; }

  bool operator==(const ClipMarkError&) const = default;
};

}  // namespace quorvel
