/*
 * Two index filters that scan their lists from the front, so the positions returned ascend and
 * hold good only for the very lists passed in. Neither keeps state.
 */
#include "VideoRecorderModel/OwnWindows.h"

namespace quorvel::OwnWindows {

std::optional<std::vector<std::size_t>> excluded(const std::vector<std::int32_t>& processIDs,
                                                 std::int32_t ownProcessID) {
  std::vector<std::size_t> positions;
  for (std::size_t index = 0; index < processIDs.size(); ++index) {
    if (processIDs[index] == ownProcessID) positions.push_back(index);
  }
  if (positions.empty()) return std::nullopt;
  return positions;
}

std::vector<std::size_t> kept(const std::vector<std::optional<std::int32_t>>& processIDs,
                              const std::vector<int>& layers, std::int32_t ownProcessID) {
  std::vector<std::size_t> positions;
  // Stops at the shorter list, so layers[index] stays in range.
  for (std::size_t index = 0; index < processIDs.size() && index < layers.size(); ++index) {
    // An owner that is absent compares unequal to every number, so it needs no test of its own.
    if (processIDs[index] == ownProcessID && layers[index] == ordinaryLayer) positions.push_back(index);
  }
  return positions;
}

}  // namespace quorvel::OwnWindows
