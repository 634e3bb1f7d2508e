#pragma once
// The corner mark's text, read once from the product identity, and whether a recording carries it.
#include <string>

namespace quorvel::ClipMark {

// "Clipped with " and the product's name; the same text for the whole run.
const std::string& text();

// A recording is marked exactly when the person chose it.
constexpr bool isDrawn(bool chosen) { return chosen; }

}  // namespace quorvel::ClipMark
