/*
 * Turns a picture file into a MarkupOriginal in one pass: open, bounded read, format detection
 * from the bytes, decoding, a QImage of its own and the scale. The first step that fails ends the
 * pass with `missing` or `unreadable`; only an absent density is tolerated. The reader holds no
 * state, and the bytes read must stay alive until the density has been taken from them.
 */
#include "Markup/Pictures/MarkupImageFileReader.h"

#include <QColorSpace>
#include <QImage>

#include <cerrno>
#include <cmath>
#include <optional>
#include <span>
#include <string>

#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureDensity.h"
#include "PictureFiles/PictureLimits.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel {
namespace {

constexpr double readerPointsPerInch = 72;
constexpr double readerLargestScale = 8;

std::optional<PictureDecoders::TransparentPixels> readerDecoded(PictureDecoders::Format format,
                                                                std::span<const std::uint8_t> bytes) {
  switch (format) {
    case PictureDecoders::Format::png:
      return PictureDecoders::decodePngKeepingAlpha(bytes);
    case PictureDecoders::Format::jpeg:
      if (auto pixels = PictureDecoders::decodeJpeg(bytes)) {
        // JPEG carries no alpha, so the pixels are marked opaque and later become RGB32.
        return PictureDecoders::TransparentPixels{std::move(*pixels), false};
      }
      return std::nullopt;
    case PictureDecoders::Format::heic:
      return PictureDecoders::decodeHeicKeepingAlpha(bytes);
  }
  return std::nullopt;
}

// An image of its own: the decoder's buffer is only borrowed while it is copied (and premultiplied).
std::shared_ptr<const QImage> readerImage(const PictureDecoders::TransparentPixels& decoded) {
  const PixelImage& pixels = decoded.pixels;
  // Wraps the decoder's rows without copying; the stride is passed because rows may be longer than
  // width x 4 bytes.
  const QImage borrowed(pixels.bgra.bytes().data(), int(pixels.width), int(pixels.height), pixels.bytesPerRow,
                        decoded.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // Both branches must yield pixels of their own, as `borrowed` dangles once `decoded` is gone; a
  // failed allocation gives a null image, caught below.
  auto image = std::make_shared<QImage>(decoded.hasAlpha ? borrowed.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                                         : borrowed.copy());
  if (image->isNull()) return nullptr;
  // The decoders hand out sRGB.
  image->setColorSpace(QColorSpace(QColorSpace::SRgb));
  return image;
}

}  // namespace

double MarkupImageFileReader::scale(double dotsPerInch) {
  if (!std::isfinite(dotsPerInch)) return 1;
  // Rounded before the range check: 144 gives 2, 143.9 gives 1.9986 and so 2, 71.7 gives 0.9958
  // and so 1, while 60 (0.83) and 600 (8.33) fall outside and give 1.
  const double rounded = std::round(dotsPerInch / readerPointsPerInch * 100) / 100;
  return rounded >= 1 && rounded <= readerLargestScale ? rounded : 1;
}

Expected<MarkupOriginal, MarkupPictureError> MarkupImageFileReader::picture(const std::filesystem::path& file) const {
  if (!file.is_absolute()) return unexpected(MarkupPictureError::missing);
  Expected<FileDescriptor, PosixError> opened = UntrustedFile::open(file);
  if (!opened) {
    const int error = opened.error().errorNumber;
    return unexpected(error == ENOENT || error == ENOTDIR ? MarkupPictureError::missing
                                                          : MarkupPictureError::unreadable);
  }
  const Expected<std::string, int> read = BoundedFileRead::readFrom(*opened, 0, PictureLimits::largestFileBytes);
  if (!read) return unexpected(MarkupPictureError::unreadable);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read->data()), read->size());
  const std::optional<PictureDecoders::Format> format = PictureDecoders::formatOf(bytes);
  // The same bytes are named in two enums: `format` picks the decoder, `container` goes into the
  // result so that the extension does not decide it.
  const std::optional<MarkupPictureFormat> container = markupPictureFormatOfBytes(bytes);
  if (!format || !container) return unexpected(MarkupPictureError::unreadable);
  const std::optional<PictureDecoders::TransparentPixels> decoded = readerDecoded(*format, bytes);
  // readerImage relies on these sizes and the stride, so they are checked first.
  if (!decoded || !decoded->pixels.isValid()) return unexpected(MarkupPictureError::unreadable);
  std::shared_ptr<const QImage> image = readerImage(*decoded);
  if (!image) return unexpected(MarkupPictureError::unreadable);
  const std::optional<double> density = PictureDensity::dotsPerInch(bytes);
  return MarkupOriginal::make(std::move(image), file, density ? scale(*density) : 1, *container);
}

}  // namespace quorvel
