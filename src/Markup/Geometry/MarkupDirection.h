#pragma once
// The four arrow-key directions, with the unit step each stands for (y grows downward).
#include <array>
#include <utility>

namespace quorvel {

enum class MarkupDirection { left, right, up, down };

inline constexpr std::array allMarkupDirections = {MarkupDirection::left, MarkupDirection::right, MarkupDirection::up,
                                                   MarkupDirection::down};

// (dx, dy): left (-1, 0), right (1, 0), up (0, -1), down (0, 1).
constexpr std::pair<double, double> unit(MarkupDirection direction) {
  switch (direction) {
    case MarkupDirection::left:
      return {-1, 0};
    case MarkupDirection::right:
      return {1, 0};
    case MarkupDirection::up:
      return {0, -1};
    case MarkupDirection::down:
      return {0, 1};
  }
  return {0, 0};
}

}  // namespace quorvel
