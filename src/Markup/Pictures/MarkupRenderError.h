#pragma once
// Why drawing the annotations over a picture failed.
namespace quorvel {

enum class MarkupRenderError {
  nothingToDraw,  // the crop leaves no pixel
  noCanvas,       // no drawing surface of that size could be made
};

}  // namespace quorvel
