#pragma once
// What the capture device holds besides the tap: nothing, or the default output device as its clock.
#include <array>
#include <string_view>

namespace quorvel {

enum class AggregateComposition { tapOnly, clockedByDefaultOutput };

inline constexpr std::array<AggregateComposition, 2> allAggregateCompositions = {
    AggregateComposition::tapOnly, AggregateComposition::clockedByDefaultOutput};

constexpr std::string_view name(AggregateComposition composition) {
  return composition == AggregateComposition::tapOnly ? "tapOnly" : "clockedByDefaultOutput";
}

}  // namespace quorvel
