#pragma once
// The inks of arrows, boxes, texts and highlighter strokes.
namespace quorvel {

enum class MarkupColor { red, orange, yellow, green, blue, black, white };

}  // namespace quorvel
