#pragma once
// Opens picture files for markup: PNG, JPEG and HEIC, told by their first bytes, never by their name.
// Library folders are open to anyone, so the file is opened without following a link, only as a
// regular file, read to at most PictureLimits' bytes and refused beyond its pixel limits before
// anything is allocated for the pixels. Transparency is kept (premultiplied); an opaque picture is
// RGB32. The scale comes from the density the file states (PNG pHYs, JPEG JFIF, HEIC EXIF), else 1.
// Callable from any thread.
#include "Markup/Pictures/MarkupPictureReading.h"

namespace quorvel {

class MarkupImageFileReader final : public MarkupPictureReading {
 public:
  // `missing` when there is no file at an absolute path (ENOENT, ENOTDIR) or the path is not absolute;
  // `unreadable` for any other refusal (a folder, a link, a device), for bytes that do not decode
  // and for containers other than PNG, JPEG and HEIC.
  Expected<MarkupOriginal, MarkupPictureError> picture(const std::filesystem::path& file) const override;

  // Pixels per point from dots per inch: to two decimals, 1 unless between 1 and 8.
  static double scale(double dotsPerInch);
};

}  // namespace quorvel
