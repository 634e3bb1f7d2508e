#pragma once
// How thick a line is drawn, or how coarse a mosaic is.
namespace quorvel {

enum class MarkupWeight { light, regular, heavy };

}  // namespace quorvel
