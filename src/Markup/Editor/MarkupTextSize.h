#pragma once
// The sizes of a text annotation.
namespace quorvel {

enum class MarkupTextSize { small, medium, large };

}  // namespace quorvel
