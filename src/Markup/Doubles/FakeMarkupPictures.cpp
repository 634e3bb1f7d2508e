/*
 * Never looks at the disk: a set failure wins, otherwise a picture of `pixelSize` is generated,
 * and a size that yields no image reports unreadable.
 */
#include "Markup/Doubles/FakeMarkupPictures.h"

#include "Markup/Doubles/MarkupSamplePicture.h"

namespace quorvel {

Expected<MarkupOriginal, MarkupPictureError> FakeMarkupPictures::picture(const std::filesystem::path& file) const {
  if (failure) return unexpected(*failure);
  auto image = MarkupSamplePicture::image(pixelSize.width, pixelSize.height);
  if (!image) return unexpected(MarkupPictureError::unreadable);
  return MarkupOriginal::make(std::move(image), file, scale);
}

}  // namespace quorvel
