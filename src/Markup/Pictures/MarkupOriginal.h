#pragma once
// One opened picture: its decoded pixels, its facts and the format of its file. The pixels are shared
// and never changed, so the flattener tells an unchanged picture by pointer identity.
#include <filesystem>
#include <memory>
#include <optional>

#include "Markup/Pictures/MarkupPictureFormat.h"
#include "Markup/Pictures/MarkupPictureInfo.h"

class QImage;

namespace quorvel {

struct MarkupOriginal {
  std::shared_ptr<const QImage> image;
  MarkupPictureInfo info;
  MarkupPictureFormat format = MarkupPictureFormat::png;

  // The pixel size comes from the image; without a format, the file's extension names it.
  static MarkupOriginal make(std::shared_ptr<const QImage> image, std::filesystem::path fileURL, double scale,
                             std::optional<MarkupPictureFormat> format = std::nullopt);
};

}  // namespace quorvel
