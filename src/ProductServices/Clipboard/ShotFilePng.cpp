/*
 * Turns a picture file into PNG bytes in one pass: open, read up to the size limit, recognise the
 * format from the content and not the file name, then copy or convert. Each failed step ends with
 * no value.
 */
#include "ProductServices/Clipboard/ShotFilePng.h"

#include <span>
#include <string>

#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureDensity.h"
#include "PictureFiles/PictureEncoders.h"
#include "PictureFiles/PictureLimits.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel::ShotFilePng {

std::optional<std::vector<std::uint8_t>> pngBytes(const std::filesystem::path& file) {
  Expected<FileDescriptor, PosixError> opened = UntrustedFile::open(file);
  if (!opened) return std::nullopt;
  const Expected<std::string, int> read = BoundedFileRead::readFrom(*opened, 0, PictureLimits::largestFileBytes);
  if (!read) return std::nullopt;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read->data()), read->size());
  const auto format = PictureDecoders::formatOf(bytes);
  if (!format) return std::nullopt;
  std::optional<PictureDecoders::TransparentPixels> decoded;
  switch (*format) {
    case PictureDecoders::Format::png:
      // Copied out, since `bytes` only views the buffer in `read`, which ends with this function.
      return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    case PictureDecoders::Format::jpeg:
      // JPEG has no alpha channel, so the flag is false; for HEIC the decoder reports it.
      if (auto pixels = PictureDecoders::decodeJpeg(bytes))
        decoded = PictureDecoders::TransparentPixels{std::move(*pixels), false};
      break;
    case PictureDecoders::Format::heic:
      decoded = PictureDecoders::decodeHeicKeepingAlpha(bytes);
      break;
  }
  if (!decoded) return std::nullopt;
  // Density is read from the original bytes, as the decoded pixels do not carry it; a file that
  // states none gets 72.
  return PictureEncoders::encodePng(
      {decoded->pixels, decoded->hasAlpha, PictureDensity::dotsPerInch(bytes).value_or(72)});
}

}  // namespace quorvel::ShotFilePng
