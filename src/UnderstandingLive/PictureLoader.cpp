#include "UnderstandingLive/PictureLoader.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel::PictureLoader {
namespace {

std::optional<PixelImage> decodedFile(const std::filesystem::path& path) {
  Expected<FileDescriptor, PosixError> file = UntrustedFile::open(path);
  if (!file) return std::nullopt;
  const Expected<std::string, int> read = BoundedFileRead::readFrom(*file, 0, PictureLimits::largestFileBytes);
  if (!read) return std::nullopt;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read->data()), read->size());
  return PictureDecoders::decode(bytes);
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
