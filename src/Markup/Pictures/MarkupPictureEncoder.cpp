/*
 * Converts an image to the pixel layout the encoders take, adds the density and hands both to the
 * encoder of the format; an empty image, a failed conversion or a failed encoder ends in none.
 */
#include "Markup/Pictures/MarkupPictureEncoder.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "PictureFiles/PictureEncoders.h"

namespace quorvel {
namespace {

constexpr double encoderPointsPerInch = 72;

static_assert(PictureEncoders::lossyQuality == int(MarkupPictureEncoder::lossyQuality * 100));

}  // namespace

std::optional<std::string> MarkupPictureEncoder::data(const QImage& image, MarkupPictureFormat format,
                                                      double scale) const {
  if (image.isNull()) return std::nullopt;
  // Goes by the pixel format, not the pixels: an ARGB32 image with every pixel opaque still counts
  // as having alpha.
  const bool hasAlpha = image.hasAlphaChannel();
  // Straight alpha or an opaque fourth byte, blue first in memory: the encoders' BGRA.
  const auto straight =
      std::make_shared<const QImage>(image.convertToFormat(hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32));
  if (straight->isNull()) return std::nullopt;
  const PixelImage pixels{straight->width(), straight->height(), straight->bytesPerLine(),
                          PixelBytes(std::span(straight->constBits(), std::size_t(straight->sizeInBytes())), straight)};
  // Scale 2 gives 144, scale 1.5 gives 108.
  const double dotsPerInch = std::isfinite(scale) && scale > 0 ? scale * encoderPointsPerInch : encoderPointsPerInch;
  const PictureEncoders::Picture picture{pixels, hasAlpha, dotsPerInch};
  std::optional<std::vector<std::uint8_t>> bytes;
  switch (format) {
    case MarkupPictureFormat::png:
      bytes = PictureEncoders::encodePng(picture);
      break;
    case MarkupPictureFormat::jpeg:
      bytes = PictureEncoders::encodeJpeg(picture);
      break;
    case MarkupPictureFormat::heic:
      bytes = PictureEncoders::encodeHeic(picture);
      break;
  }
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace quorvel
