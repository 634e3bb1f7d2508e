#include "UnderstandingLive/PictureLoader.h"

#include <optional>
#include <variant>
#include <vector>

#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"
#include "QuorvelCore/UntrustedFile.h"

namespace quorvel::PictureLoader {
namespace {

std::optional<PixelImage> decodedFile(const std::filesystem::path& path) {
  Expected<FileDescriptor, PosixError> file = UntrustedFile::open(path);
  if (!file) return std::nullopt;
  Expected<std::vector<std::uint8_t>, PosixError> bytes =
      UntrustedFile::readAll(*file, PictureLimits::largestFileBytes);
  if (!bytes) return std::nullopt;
  const std::optional<PictureDecoders::Format> format = PictureDecoders::formatOf(*bytes);
  if (!format) return std::nullopt;
  switch (*format) {
    case PictureDecoders::Format::png:
      return PictureDecoders::decodePng(*bytes);
    case PictureDecoders::Format::jpeg:
      return PictureDecoders::decodeJpeg(*bytes);
    case PictureDecoders::Format::heic:
      return PictureDecoders::decodeHeic(*bytes);
  }
  return std::nullopt;
}

}  // namespace

Expected<PixelImage, UnderstandingError> picture(const RecognitionImage& image) {
  if (const auto* pixels = std::get_if<PixelImage>(&image.source)) {
    if (!pixels->isValid()) return unexpected(UnderstandingError::unreadable());
    return *pixels;
  }
  std::optional<PixelImage> decoded = decodedFile(std::get<RecognitionImage::File>(image.source).url);
  if (!decoded) return unexpected(UnderstandingError::unreadable());
  return std::move(*decoded);
}

}  // namespace quorvel::PictureLoader
