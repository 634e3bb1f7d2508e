#pragma once
// A place in a picture in fractions of the picture's size, origin at the top-left corner: x grows to
// the right, y downwards; the whole picture is (0, 0, 1, 1).
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>

namespace quorvel {

struct NormalisedRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  // Finite, not empty, and inside the unit square up to 1e-9 past the right and bottom edges (the
  // rounding of the subtraction that gave the size).
  bool isValid() const;

  // By value: 0 equals -0 and NaN equals nothing.
  bool operator==(const NormalisedRect&) const = default;
};

// {"x", "y", "width", "height"}, numbers each. Reading throws nlohmann::json::exception when a key is
// missing or not a number; it does not check `isValid`.
void to_json(nlohmann::json& json, const NormalisedRect& rect);
void from_json(const nlohmann::json& json, NormalisedRect& rect);

}  // namespace quorvel

template <>
struct std::hash<quorvel::NormalisedRect> {
  std::size_t operator()(const quorvel::NormalisedRect& rect) const noexcept;
};
