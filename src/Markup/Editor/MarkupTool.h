#pragma once
// The markup editor's tools: two that act on the picture and five that draw.
namespace quorvel {

enum class MarkupTool { select, crop, arrow, box, text, highlighter, pixelate };

}  // namespace quorvel
