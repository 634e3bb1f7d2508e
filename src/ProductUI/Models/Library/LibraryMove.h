#pragma once
// One keyboard step in the library grid, whose day sections each begin a new row.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ProductUI/Models/Library/LibrarySection.h"

namespace quorvel {

enum class LibraryMove { left, right, up, down };

// The position the step reaches from `from`, or none. Left and right walk the flat list across days;
// up and down keep the column, landing on a day's last item when its row is shorter. Fewer than one
// column counts as one.
std::optional<std::size_t> index(LibraryMove move, std::size_t from, std::int64_t columns,
                                 const std::vector<LibrarySection>& sections);

}  // namespace quorvel
