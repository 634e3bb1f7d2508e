#pragma once
// Which of our own windows stay in a display recording: the overlay and panels are left out with our
// application, while its ordinary windows are kept.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel::OwnWindows {

// The window layer of ordinary application windows.
inline constexpr int ordinaryLayer = 0;

// Positions of the applications whose process is our own; absent, not empty, when none is.
std::optional<std::vector<std::size_t>> excluded(const std::vector<std::int32_t>& processIDs,
                                                 std::int32_t ownProcessID);

// Positions of the windows we own on the ordinary layer. A window whose owner is unknown, or whose
// position has no layer, is not kept.
std::vector<std::size_t> kept(const std::vector<std::optional<std::int32_t>>& processIDs,
                              const std::vector<int>& layers, std::int32_t ownProcessID);

}  // namespace quorvel::OwnWindows
