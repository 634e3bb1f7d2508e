#pragma once
#include <bit>
#include <cstdint>

namespace quorvel {

// The power of two at or above `request`, and at least `minimum` (itself a power of two).
constexpr std::uint64_t ringCapacity(std::int64_t request, std::uint64_t minimum) {
  const auto wanted = request > static_cast<std::int64_t>(minimum) ? static_cast<std::uint64_t>(request) : minimum;
  return std::bit_ceil(wanted);
}

}  // namespace quorvel
