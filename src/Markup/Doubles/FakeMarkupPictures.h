#pragma once
// Opens every file as a sample picture of one size, or fails as told.
#include <filesystem>
#include <optional>

#include "Markup/Pictures/MarkupPictureReading.h"

namespace quorvel {

class FakeMarkupPictures final : public MarkupPictureReading {
 public:
  FakeMarkupPictures(MarkupPixelSize pixelSize, double scale, std::optional<MarkupPictureError> failure = std::nullopt)
      : pixelSize(pixelSize), scale(scale), failure(failure) {}

  // The format is the one the file's extension names.
  Expected<MarkupOriginal, MarkupPictureError> picture(const std::filesystem::path& file) const override;

  MarkupPixelSize pixelSize;
  double scale = 1;
  std::optional<MarkupPictureError> failure;
};

}  // namespace quorvel
