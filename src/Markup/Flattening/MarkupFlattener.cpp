/*
 * Opens pictures with their stored markup, draws the markup in and encodes the result as file
 * bytes. The public methods only wrap work for one serial queue; the work itself is in the methods
 * ending in Now, which call each other directly and so run as a single piece of queued work. Data
 * goes from openNow through flattenNow to encodedNow, and the overloads let a caller enter at a
 * later stage with a document or a flattened picture it already has. Failures of the separate
 * stages are wrapped in one export error that keeps them apart.
 */
#include "Markup/Flattening/MarkupFlattener.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

#include "Markup/MarkupModule.h"
#include "PictureFiles/PictureLimits.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Files/BoundedFileRead.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

// The file's bytes when they hold the `target` container, told by their first bytes: a file renamed,
// replaced or gone since it was opened is encoded anew rather than handed out as something else.
std::optional<std::string> flattenerReusableBytes(const std::filesystem::path& file, MarkupPictureFormat target) {
  // The size is bounded, and a file that cannot be read within the bound gives nothing, which
  // sends encodedNow on to the encoder.
  auto bytes = BoundedFileRead::wholeFile(file, PictureLimits::largestFileBytes);
  if (!bytes) return std::nullopt;
  const std::span<const std::uint8_t> held(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
  if (markupPictureFormatOfBytes(held) != target) return std::nullopt;
  return std::move(*bytes);
}

// Runs `work` on the flattener's executor; the awaiting task goes on on its own.
template <class F>
Task<std::invoke_result_t<F&>> flattenerOnQueue(SerialExecutor& queue, F work) {
  // The work is moved along and owns what it captured, but the queue is only referenced and must
  // outlive the task.
  auto running = runOn(queue, std::move(work));
  co_return co_await std::move(running);
}

// What the original shows after flattening: the crop as the renderer clamped it to the picture.
MarkupRect flattenerShown(const MarkupDocument& document, const MarkupOriginal& original, bool changed) {
  // An unchanged picture is the original's own image, so it shows all of the original's pixels.
  if (!changed) return original.info.pixelSize.bounds();
  if (!document.crop) return document.picture.bounds();
  // The crop is turned into whole pixels within the picture, so that the reported area matches the
  // pixels drawn; when that gives nothing, the crop is reported as it stands.
  const auto clamped = MarkupPixelRect::covering(document.crop->rect(), original.info.pixelSize);
  return clamped ? clamped->rect() : document.crop->rect();
}

}  // namespace

MarkupFlattener::MarkupFlattener(MarkupRenderer renderer, std::shared_ptr<MarkupStoring> store,
                                 std::shared_ptr<const MarkupPictureReading> pictures, const ProductIdentity& identity)
    : renderer_(std::move(renderer)),
      store_(std::move(store)),
      pictures_(std::move(pictures)),
      queue_(identity.label("markup.flatten"), Priority::userInitiated) {}

// The path is moved into the work, which therefore does not depend on the caller's copy. The work
// holds the flattener by plain pointer, so the flattener must live until the work has run; this
// goes for the other queued methods too.
Task<Expected<MarkupOpened, MarkupPictureError>> MarkupFlattener::open(std::filesystem::path picture) {
  return flattenerOnQueue(queue_, [this, picture = std::move(picture)] { return openNow(picture); });
}

// Uses the document and the original as the caller passes them and does not ask the store, so
// edits that are not saved yet are drawn as well.
Task<Expected<MarkupFlattened, MarkupRenderError>> MarkupFlattener::flatten(MarkupDocument document,
                                                                            MarkupOriginal original) {
  return flattenerOnQueue(queue_, [this, document = std::move(document), original = std::move(original)] {
    return flattenNow(document, original);
  });
}

Task<Expected<MarkupFlattened, MarkupExportError>> MarkupFlattener::flattened(std::filesystem::path picture) {
  return flattenerOnQueue(queue_, [this, picture = std::move(picture)] { return flattenedNow(picture); });
}

// Calls flattenedNow inside the same piece of work, so nothing else on this queue comes between
// reading, drawing and encoding.
Task<Expected<MarkupEncodedPicture, MarkupExportError>> MarkupFlattener::encoded(
    std::filesystem::path picture, std::optional<MarkupPictureFormat> format) {
  return flattenerOnQueue(
      queue_, [this, picture = std::move(picture), format]() -> Expected<MarkupEncodedPicture, MarkupExportError> {
        auto flattened = flattenedNow(picture);
        if (!flattened) return unexpected(flattened.error());
        return encodedNow(*flattened, format);
      });
}

Task<Expected<MarkupEncodedPicture, MarkupExportError>> MarkupFlattener::encoded(
    MarkupDocument document, MarkupOriginal original, std::optional<MarkupPictureFormat> format) {
  return flattenerOnQueue(queue_,
                          [this, document = std::move(document), original = std::move(original),
                           format]() -> Expected<MarkupEncodedPicture, MarkupExportError> {
                            auto flattened = flattenNow(document, original);
                            if (!flattened) return unexpected(MarkupExportError::render(flattened.error()));
                            return encodedNow(*flattened, format);
                          });
}

// Only encodes, so a picture flattened once can be written in several formats without being drawn
// again. The image must be set, because encodedNow dereferences it.
Task<Expected<MarkupEncodedPicture, MarkupExportError>> MarkupFlattener::encoded(
    MarkupFlattened flattened, std::optional<MarkupPictureFormat> format) {
  return flattenerOnQueue(queue_,
                          [this, flattened = std::move(flattened), format] { return encodedNow(flattened, format); });
}

// Asks only the store and does not decode the picture. A stored document that is empty counts as
// no markup.
Task<bool> MarkupFlattener::hasMarkup(std::filesystem::path picture) {
  return flattenerOnQueue(queue_, [this, picture = std::move(picture)] {
    const auto document = store_->document(picture);
    return document && !document->isEmpty();
  });
}

Expected<MarkupOpened, MarkupPictureError> MarkupFlattener::openNow(const std::filesystem::path& picture) const {
  auto original = pictures_->picture(picture);
  if (!original) return unexpected(original.error());
  std::optional<MarkupDocument> document = store_->document(picture);
  // Markup belongs to a picture of one pixel size. When the file now holds a picture of 400 by 300
  // but the document was made for 800 by 600, the picture opens without markup; the stored
  // document is not touched here.
  if (document && document->picture != original->info.pixelSize) document.reset();
  std::optional<Uuid> itemID = store_->identity(picture);
  return MarkupOpened{std::move(*original), std::move(document), std::move(itemID)};
}

Expected<MarkupFlattened, MarkupRenderError> MarkupFlattener::flattenNow(const MarkupDocument& document,
                                                                         const MarkupOriginal& original) const {
  // An original made without pixels has nothing to draw on.
  if (!original.image) return unexpected(MarkupRenderError::nothingToDraw);
  // The time covers the renderer alone, not reading the file or encoding.
  const auto start = ContinuousClock::now();
  auto image = renderer_.flatten(document, original.image);
  if (!image) return unexpected(image.error());
  const double seconds = std::chrono::duration<double>(ContinuousClock::now() - start).count();
  // Widened before multiplying: 50000 by 50000 is 2.5 billion, more than a 32-bit int holds.
  const std::int64_t pixels = std::int64_t{(*image)->width()} * (*image)->height();
  QuorvelCore::logger(MarkupModule::logCategory)
      ->debug("flattened {} pixels, {} annotations, {} ms", pixels, document.annotations.size(),
              static_cast<std::int64_t>(std::round(seconds * 1000)));
  // Compares the image pointers, not the pixels: the renderer handing back the very object it was
  // given means nothing was drawn. Must come before the image is moved into the result.
  const bool changed = *image != original.image;
  MarkupRect shown = flattenerShown(document, original, changed);
  return MarkupFlattened{std::move(*image), original, changed, shown, seconds};
}

Expected<MarkupFlattened, MarkupExportError> MarkupFlattener::flattenedNow(const std::filesystem::path& picture) const {
  auto opened = openNow(picture);
  if (!opened) return unexpected(MarkupExportError::picture(opened.error()));
  // A picture without usable markup gets a new document of its own size, so that both cases take
  // the same way through flattenNow.
  const MarkupDocument document = opened->document.value_or(MarkupDocument(opened->original.info.pixelSize));
  auto flattened = flattenNow(document, opened->original);
  if (!flattened) return unexpected(MarkupExportError::render(flattened.error()));
  return std::move(*flattened);
}

// Hands out the original file's bytes when nothing was drawn and the format stays the same, which
// avoids a second lossy encoding and keeps what else the file holds. Anything else is encoded from
// the image in memory.
Expected<MarkupEncodedPicture, MarkupExportError> MarkupFlattener::encodedNow(
    const MarkupFlattened& flattened, std::optional<MarkupPictureFormat> format) const {
  // Without a requested format the picture keeps the one it was opened in.
  const MarkupPictureFormat target = format.value_or(flattened.original.format);
  if (!flattened.isChanged && target == flattened.original.format) {
    // The file is read again only now and may have changed since it was opened; when its bytes no
    // longer fit the format, the code below encodes the image instead.
    if (auto bytes = flattenerReusableBytes(flattened.original.info.fileURL, target)) {
      return MarkupEncodedPicture{std::move(*bytes), target, false};
    }
  }
  auto bytes = encoder_.data(*flattened.image, target, flattened.original.info.scale);
  if (!bytes) return unexpected(MarkupExportError::encoding(target));
  // An unchanged picture encoded in another format still reports false here, as the flag tells of
  // drawn markup and not of new bytes.
  return MarkupEncodedPicture{std::move(*bytes), target, flattened.isChanged};
}

}  // namespace quorvel
