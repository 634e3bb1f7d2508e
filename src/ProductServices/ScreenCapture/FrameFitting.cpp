#include "ProductServices/ScreenCapture/FrameFitting.h"

#include <algorithm>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace quorvel {

FrameFitting::~FrameFitting() { sws_freeContext(scaler_); }

PixelRect FrameFitting::placement(std::int64_t pictureWidth, std::int64_t pictureHeight, int width, int height) {
  if (pictureWidth < 1 || pictureHeight < 1) return {0, 0, width, height};
  // Compared across, so that no rounding decides which side touches the frame. The other side is
  // rounded up: stretched by less than a pixel, the picture leaves no black line where it nearly fits.
  if (pictureWidth * height >= pictureHeight * width) {
    const std::int64_t fittedHeight =
        std::clamp<std::int64_t>((pictureHeight * width + pictureWidth - 1) / pictureWidth, 1, height);
    return {0, (height - fittedHeight) / 2, width, fittedHeight};
  }
  const std::int64_t fittedWidth =
      std::clamp<std::int64_t>((pictureWidth * height + pictureHeight - 1) / pictureHeight, 1, width);
  return {(width - fittedWidth) / 2, 0, fittedWidth, height};
}

PixelImage FrameFitting::fitted(PixelImage picture) {
  if (picture.width == width_ && picture.height == height_) return picture;
  if (!picture.isValid() || width_ < 1 || height_ < 1) return {};
  const auto atMostAPixelOver = [](std::int64_t side, int frameSide) {
    return side == frameSide || side == frameSide + 1;
  };
  if (atMostAPixelOver(picture.width, width_) && atMostAPixelOver(picture.height, height_)) {
    // Resampled, the whole picture would blur and shift by up to a pixel; the last column or row goes instead.
    picture.width = width_;
    picture.height = height_;
    return picture;
  }
  const PixelRect place = placement(picture.width, picture.height, width_, height_);
  scaler_ = sws_getCachedContext(scaler_, static_cast<int>(picture.width), static_cast<int>(picture.height),
                                 AV_PIX_FMT_BGRA, static_cast<int>(place.width), static_cast<int>(place.height),
                                 AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (scaler_ == nullptr) return {};
  const std::int64_t bytesPerRow = std::int64_t{width_} * 4;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bytesPerRow * height_), 0);
  for (std::size_t alpha = 3; alpha < bytes.size(); alpha += 4) bytes[alpha] = 0xFF;
  const std::uint8_t* const source[4] = {picture.bgra.bytes().data(), nullptr, nullptr, nullptr};
  const int sourceStrides[4] = {static_cast<int>(picture.bytesPerRow), 0, 0, 0};
  std::uint8_t* const target[4] = {bytes.data() + place.y * bytesPerRow + place.x * 4, nullptr, nullptr, nullptr};
  const int targetStrides[4] = {static_cast<int>(bytesPerRow), 0, 0, 0};
  sws_scale(scaler_, source, sourceStrides, 0, static_cast<int>(picture.height), target, targetStrides);
  return PixelImage{width_, height_, bytesPerRow, PixelBytes(std::move(bytes))};
}

}  // namespace quorvel
