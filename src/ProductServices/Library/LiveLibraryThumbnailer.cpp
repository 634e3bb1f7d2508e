#include "ProductServices/Library/LiveLibraryThumbnailer.h"

#include <cmath>
#include <span>
#include <string>

#include <QBuffer>
#include <QImageReader>
#include <QTransform>

#include "MovieFiles/MovieFrameDecoder.h"
#include "PictureFiles/LibraryPictureFile.h"
#include "PictureFiles/PictureLimits.h"
#include "PictureFiles/PictureOrientation.h"
#include "ProductUI/Thumbnails/ThumbnailScaling.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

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

std::optional<QImage> fittedThumbnail(const PixelImage& picture, std::int64_t side) {
  QImage thumbnail = ownThumbnail(pixelView(picture, false), thumbnailSide(side));
  if (thumbnail.isNull()) return std::nullopt;
  return thumbnail;
}

// Decoded no larger than the thumbnail needs, where the format allows; a HEIC file's decoding waited for
// on this thread.
std::optional<QImage> fittedPicture(const std::filesystem::path& path, std::int64_t side) {
  const Expected<LibraryPictureFile, LibraryPictureFile::Failure> file = LibraryPictureFile::open(path);
  if (!file) return std::nullopt;
  const Expected<std::string, LibraryPictureFile::Failure> read = file->bytes();
  if (!read) return std::nullopt;
  if (read->starts_with("GIF8")) return firstGifFrame(*read, side);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(read->data()), read->size());
  Expected<PixelImage, LibraryPictureFile::Failure> decoded = file->decode(bytes, side, currentStopToken());
  if (!decoded) return std::nullopt;
  if (const int orientation = PictureOrientation::exifOrientation(bytes); orientation != 1) {
    decoded = PictureOrientation::upright(*decoded, orientation);
  }
  return fittedThumbnail(*decoded, side);
}

// Made on the pool, but for a HEIC picture's decoding, which is awaited holding no thread of it and
// outside the cache's place, which goes on to the next load meanwhile; the file is not held open while
// its decoding waits for its turn.
Task<std::optional<QImage>> placedPicture(std::filesystem::path path, std::int64_t side, LibraryLoadingPlace place) {
  using Decoding = Task<Expected<PixelImage, LibraryPictureFile::Failure>>;
  auto heicDecoding = [path]() -> std::optional<Decoding> {
    const Expected<LibraryPictureFile, LibraryPictureFile::Failure> file = LibraryPictureFile::open(path);
    if (!file || !file->isHeic()) return std::nullopt;
    return file->heicPicture();
  };
  std::optional<Decoding> heic = co_await runOn(globalExecutor(Priority::userInitiated), std::move(heicDecoding));
  if (!heic) {
    auto make = [path = std::move(path), side] { return fittedPicture(path, side); };
    co_return co_await runOn(globalExecutor(Priority::userInitiated), std::move(make));
  }
  place.handOn();
  Decoding decoding = std::move(*heic);
  Expected<PixelImage, LibraryPictureFile::Failure> decoded = co_await std::move(decoding);
  if (!decoded) co_return std::nullopt;
  auto fit = [picture = std::move(*decoded), side] { return fittedThumbnail(picture, side); };
  co_return co_await runOn(globalExecutor(Priority::userInitiated), std::move(fit));
}

}  // namespace

double LiveLibraryThumbnailer::frameSecond(std::optional<double> duration) {
  if (!duration || !std::isfinite(*duration) || *duration <= 0) return 0;
  return std::min(*duration * 0.5, 1.0);
}

std::optional<QImage> LiveLibraryThumbnailer::picture(const std::filesystem::path& file, std::int64_t maxPixelSize) {
  return fittedPicture(file, std::max<std::int64_t>(1, maxPixelSize));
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

Task<std::optional<LibraryThumbnail>> LiveLibraryThumbnailer::thumbnail(LibraryItem item, std::int64_t maxPixelSize,
                                                                        LibraryLoadingPlace place) {
  std::optional<QImage> image;
  if (item.kind == LibraryItemKind::recording) {
    auto frame = [file = item.fileURL, duration = item.durationSeconds, maxPixelSize] {
      return movieFrame(file, duration, maxPixelSize);
    };
    image = co_await runOn(globalExecutor(Priority::userInitiated), std::move(frame));
  } else {
    // A series shows its cover; a screenshot or a GIF its own picture.
    std::filesystem::path file = item.kind == LibraryItemKind::series ? item.coverURL() : item.fileURL;
    Task<std::optional<QImage>> loading =
        placedPicture(std::move(file), std::max<std::int64_t>(1, maxPixelSize), std::move(place));
    image = co_await std::move(loading);
  }
  if (!image) co_return std::nullopt;
  co_return LibraryThumbnail{std::move(*image), std::nullopt};
}

}  // namespace quorvel
