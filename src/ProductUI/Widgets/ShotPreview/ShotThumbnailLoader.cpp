/*
 * Turns a shot file into a thumbnail: load runs picture on the thread pool, picture reads the
 * file's bytes up to a limit, and decodedThumbnail picks a decoder by content and scales the
 * result. A failure at any of these steps comes back as no picture, without telling which step it
 * was.
 */
#include "ProductUI/Widgets/ShotPreview/ShotThumbnailLoader.h"

#include <span>
#include <string>
#include <utility>

#include "PictureFiles/HeicInProcess.h"
#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"
#include "PictureFiles/PictureOrientation.h"
#include "ProductUI/Thumbnails/ThumbnailScaling.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel::ShotThumbnailLoader {
namespace {

std::optional<QImage> decodedThumbnail(std::span<const std::uint8_t> bytes, int maxPixelSize) {
  // The format is judged from the bytes, so the file's name and extension play no part.
  const std::optional<PictureDecoders::Format> format = PictureDecoders::formatOf(bytes);
  if (!format) return std::nullopt;
  std::optional<PictureDecoders::TransparentPixels> decoded;
  switch (*format) {
    case PictureDecoders::Format::png:
      decoded = PictureDecoders::decodePngKeepingAlpha(bytes);
      break;
    case PictureDecoders::Format::heic:
      // The screenshot the application has just written: decoded here, without the child's start.
      decoded = HeicInProcess::decode(bytes, true);
      break;
    case PictureDecoders::Format::jpeg:
      if (std::optional<PixelImage> pixels = PictureDecoders::decodeJpeg(bytes, maxPixelSize)) {
        // The orientation is read from the file's own bytes. 1 means already upright, so the
        // pixels are moved as they are; other values go through upright. JPEG carries no alpha,
        // hence the false.
        const int orientation = PictureOrientation::exifOrientation(bytes);
        decoded = PictureDecoders::TransparentPixels{
            orientation == 1 ? std::move(*pixels) : PictureOrientation::upright(*pixels, orientation), false};
      }
      break;
  }
  if (!decoded) return std::nullopt;
  const QImage wrapped = pixelView(decoded->pixels, decoded->hasAlpha);
  QImage thumbnail = ownThumbnail(wrapped, maxPixelSize);
  // A null image becomes no value, so callers need only test the optional.
  if (thumbnail.isNull()) return std::nullopt;
  return thumbnail;
}

}  // namespace

std::optional<QImage> picture(const std::filesystem::path& file, int maxPixelSize) {
  Expected<FileDescriptor, PosixError> opened = UntrustedFile::open(file);
  if (!opened) return std::nullopt;
  const Expected<std::string, int> read = BoundedFileRead::readFrom(*opened, 0, PictureLimits::largestFileBytes);
  if (!read) return std::nullopt;
  // The span borrows the string's bytes, so read must live until the decoding is done.
  return decodedThumbnail(std::span(reinterpret_cast<const std::uint8_t*>(read->data()), read->size()), maxPixelSize);
}

Task<std::optional<QImage>> load(std::filesystem::path file) {
  auto make = [file = std::move(file)] { return picture(file, maxPixelSize); };
  co_return co_await runOn(globalExecutor(Priority::userInitiated), std::move(make));
}

}  // namespace quorvel::ShotThumbnailLoader
