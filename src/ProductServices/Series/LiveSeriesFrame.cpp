/*
 * Computes a frame's signature from its pixels and encodes them through the picture class used for
 * shots, keeping no result between calls.
 */
#include "ProductServices/Series/LiveSeriesFrame.h"

#include "ProductServices/Shots/LiveShotPicture.h"

namespace quorvel {

std::optional<FrameSignature> LiveSeriesFrame::signature() const {
  return FrameSignature::make(pixels_, FrameSignature::blockSize);
}

Expected<std::vector<std::uint8_t>, ScreenshotError> LiveSeriesFrame::encoded(ScreenshotFormat format) const {
  return LiveShotPicture(pixels_, false, pixelScale_).encoded(format);
}

}  // namespace quorvel
