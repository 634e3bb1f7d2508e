/*
 * Resolves either form of a recognition image to pixels: those in memory are checked and handed
 * back, a file is decoded under the current task's stop token, and the decoder's two failures
 * become this module's errors.
 */
#include "UnderstandingLive/PictureLoader.h"

#include <variant>

#include "PictureFiles/LibraryPictureFile.h"
#include "QuorvelCore/Concurrency/Cancellation.h"

namespace quorvel::PictureLoader {

Expected<PixelImage, UnderstandingError> picture(const RecognitionImage& image) {
  if (const auto* pixels = std::get_if<PixelImage>(&image.source)) {
    if (!pixels->isValid()) return unexpected(UnderstandingError::unreadable());
    return *pixels;
  }
  Expected<PixelImage, LibraryPictureFile::Failure> decoded =
      LibraryPictureFile::picture(std::get<RecognitionImage::File>(image.source).url, currentStopToken());
  if (decoded) return std::move(*decoded);
  switch (decoded.error()) {
    case LibraryPictureFile::Failure::unreadable:
      return unexpected(UnderstandingError::unreadable());
    case LibraryPictureFile::Failure::stopped:
      return unexpected(UnderstandingError::cancelled());
  }
  // Reached only if the error holds a value outside its enumerators; the switch has no default.
  return unexpected(UnderstandingError::unreadable());
}

}  // namespace quorvel::PictureLoader
