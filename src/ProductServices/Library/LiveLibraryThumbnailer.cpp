#include "ProductServices/Library/LiveLibraryThumbnailer.h"

#include <cmath>
#include <span>
#include <string>

#include <QBuffer>
#include <QImageReader>
#include <QTransform>

#include "MovieFiles/MovieFrameDecoder.h"
#include "PictureFiles/BoundedHeicDecoder.h"
#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureLimits.h"
#include "PictureFiles/PictureOrientation.h"
#include "PictureFiles/UnreadablePictures.h"
#include "ProductUI/Thumbnails/ThumbnailScaling.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Files/UntrustedFile.h"

namespace quorvel {

namespace {

// The thumbnail's longest side, as the scaler takes it.
int thumbnailSide(std::int64_t side) {
  return static_cast<int>(std::min<std::int64_t>(side, PictureLimits::largestSide));
}

// A GIF's first frame, which the picture decoders do not read; its size is checked before decoding.
std::optional<QImage> firstGifFrame(const std::string& bytes, std::int64_t side) {
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  const QSize size = reader.size();
  if (!PictureLimits::allows(size.width(), size.height())) return std::nullopt;
  const QImage frame = reader.read();
  if (frame.isNull()) return std::nullopt;
  return ownThumbnail(frame, thumbnailSide(side));
}

// Decoded no larger than the thumbnail needs, where the format allows. A HEIC file refused for what it
// holds is remembered, so that it is not decoded again while unchanged; one whose decoding was stopped
// because its thumbnail is no longer wanted is not.
std::optional<PixelImage> decodedPicture(std::span<const std::uint8_t> bytes, std::int64_t side,
                                         const UnreadablePictures::FileVersion& version) {
  if (PictureDecoders::formatOf(bytes) != PictureDecoders::Format::heic) return PictureDecoders::decode(bytes, side);
  BoundedHeicDecoder::Outcome outcome =
      BoundedHeicDecoder::decode(bytes, false, BoundedHeicDecoder::standardBounds(), currentStopToken());
  if (BoundedHeicDecoder::refusesTheFile(outcome.ending)) UnreadablePictures::remember(version);
  if (!outcome.picture) return std::nullopt;
  return std::move(outcome.picture->pixels);
}

}  // namespace

double LiveLibraryThumbnailer::frameSecond(std::optional<double> duration) {
  if (!duration || !std::isfinite(*duration) || *duration <= 0) return 0;
  return std::min(*duration * 0.5, 1.0);
}

std::optional<QImage> LiveLibraryThumbnailer::picture(const std::filesystem::path& file, std::int64_t maxPixelSize) {
  const std::int64_t side = std::max<std::int64_t>(1, maxPixelSize);
  Expected<FileDescriptor, PosixError> opened = UntrustedFile::open(file);
  if (!opened) return std::nullopt;
  const std::optional<UnreadablePictures::FileVersion> version = UnreadablePictures::versionOf(opened->get());
  if (!version || UnreadablePictures::known(*version)) return std::nullopt;
  const Expected<std::string, int> read = BoundedFileRead::readFrom(*opened, 0, PictureLimits::largestFileBytes);
  if (!read) return std::nullopt;
  if (read->starts_with("GIF8")) return firstGifFrame(*read, side);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read->data()), read->size());
  std::optional<PixelImage> decoded = decodedPicture(bytes, side, *version);
  if (!decoded) return std::nullopt;
  if (const int orientation = PictureOrientation::exifOrientation(bytes); orientation != 1) {
    decoded = PictureOrientation::upright(*decoded, orientation);
  }
  QImage fitted = ownThumbnail(pixelView(*decoded, false), thumbnailSide(side));
  if (fitted.isNull()) return std::nullopt;
  return fitted;
}

std::optional<QImage> LiveLibraryThumbnailer::movieFrame(const std::filesystem::path& file,
                                                         std::optional<double> duration, std::int64_t maxPixelSize) {
  const std::int64_t side = std::max<std::int64_t>(1, maxPixelSize);
  // The asked second first; a movie whose frame there cannot be made gives its first frame.
  for (const double second : {frameSecond(duration), 0.0}) {
    Expected<MovieFrameDecoder, UnderstandingError> decoder = MovieFrameDecoder::open(file);
    if (!decoder) return std::nullopt;
    const Expected<std::optional<MovieFrame>, UnderstandingError> frame = decoder->frameAtOrAfter(second);
    if (frame && *frame) {
      const QImage fitted = ownThumbnail(pixelView((*frame)->image, false), thumbnailSide(side));
      const std::array<int, 4> turn = decoder->displayTurn();
      const QTransform shown(turn[0], turn[1], turn[2], turn[3], 0, 0);
      if (!fitted.isNull()) return shown.isIdentity() ? fitted : fitted.transformed(shown);
    }
    if (second == 0.0) break;
  }
  return std::nullopt;
}

Task<std::optional<LibraryThumbnail>> LiveLibraryThumbnailer::thumbnail(LibraryItem item, std::int64_t maxPixelSize) {
  auto make = [item = std::move(item), maxPixelSize]() -> std::optional<LibraryThumbnail> {
    std::optional<QImage> image;
    switch (item.kind) {
      case LibraryItemKind::recording:
        image = movieFrame(item.fileURL, item.durationSeconds, maxPixelSize);
        break;
      case LibraryItemKind::series:
        image = picture(item.coverURL(), maxPixelSize);
        break;
      case LibraryItemKind::screenshot:
      case LibraryItemKind::gif:
        image = picture(item.fileURL, maxPixelSize);
        break;
    }
    if (!image) return std::nullopt;
    return LibraryThumbnail{std::move(*image), std::nullopt};
  };
  co_return co_await runOn(globalExecutor(Priority::userInitiated), std::move(make));
}

}  // namespace quorvel
