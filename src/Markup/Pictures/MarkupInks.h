#pragma once
// The ink of every markup colour, built once from the interface palette.
#include <map>

#include "Markup/Document/MarkupColor.h"
#include "Markup/Pictures/MarkupInk.h"

namespace quorvel {

struct MarkupInks {
  std::map<MarkupColor, MarkupInk> values;

  MarkupInks() = default;
  // Asks `inkOf` once per colour, in the order of allMarkupColors.
  template <class InkOf>
  explicit MarkupInks(InkOf inkOf) {
    for (const MarkupColor color : allMarkupColors) values.emplace(color, inkOf(color));
  }

  // Black for a colour the table lacks.
  MarkupInk operator[](MarkupColor color) const {
    const auto found = values.find(color);
    return found == values.end() ? MarkupInk{} : found->second;
  }

  bool operator==(const MarkupInks&) const = default;
};

}  // namespace quorvel
