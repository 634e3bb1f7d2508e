#pragma once
// The kinds of annotation a marked-up picture holds.
namespace quorvel {

enum class MarkupShapeKind { arrow, box, text, highlighter, pixelate };

}  // namespace quorvel
