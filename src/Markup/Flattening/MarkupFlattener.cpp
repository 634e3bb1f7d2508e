#include "Markup/Flattening/MarkupFlattener.h"

#include <QImage>

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "Markup/MarkupModule.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Logging.h"

namespace quorvel {
namespace {

// Runs `work` on the flattener's executor; the awaiting task goes on on its own.
template <class F>
Task<std::invoke_result_t<F&>> flattenerOnQueue(SerialExecutor& queue, F work) {
  auto running = runOn(queue, std::move(work));
  co_return co_await std::move(running);
}

// What the original shows after flattening: the crop as the renderer clamped it to the picture.
MarkupRect flattenerShown(const MarkupDocument& document, const MarkupOriginal& original, bool changed) {
  if (!changed) return original.info.pixelSize.bounds();
  if (!document.crop) return document.picture.bounds();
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

Task<Expected<MarkupOpened, MarkupPictureError>> MarkupFlattener::open(std::filesystem::path picture) {
  return flattenerOnQueue(queue_, [this, picture = std::move(picture)] { return openNow(picture); });
}

Task<Expected<MarkupFlattened, MarkupRenderError>> MarkupFlattener::flatten(MarkupDocument document,
                                                                            MarkupOriginal original) {
  return flattenerOnQueue(queue_, [this, document = std::move(document), original = std::move(original)] {
    return flattenNow(document, original);
  });
}

Task<Expected<MarkupFlattened, MarkupExportError>> MarkupFlattener::flattened(std::filesystem::path picture) {
  return flattenerOnQueue(queue_, [this, picture = std::move(picture)] { return flattenedNow(picture); });
}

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
  if (document && document->picture != original->info.pixelSize) document.reset();
  std::optional<Uuid> itemID = store_->identity(picture);
  return MarkupOpened{std::move(*original), std::move(document), std::move(itemID)};
}

Expected<MarkupFlattened, MarkupRenderError> MarkupFlattener::flattenNow(const MarkupDocument& document,
                                                                         const MarkupOriginal& original) const {
  const auto start = ContinuousClock::now();
  auto image = renderer_.flatten(document, original.image);
  if (!image) return unexpected(image.error());
  const double seconds = std::chrono::duration<double>(ContinuousClock::now() - start).count();
  const std::int64_t pixels = std::int64_t{(*image)->width()} * (*image)->height();
  QuorvelCore::logger(MarkupModule::logCategory)
      ->debug("flattened {} pixels, {} annotations, {} ms", pixels, document.annotations.size(),
              static_cast<std::int64_t>(std::round(seconds * 1000)));
  const bool changed = *image != original.image;
  MarkupRect shown = flattenerShown(document, original, changed);
  return MarkupFlattened{std::move(*image), original, changed, shown, seconds};
}

Expected<MarkupFlattened, MarkupExportError> MarkupFlattener::flattenedNow(const std::filesystem::path& picture) const {
  auto opened = openNow(picture);
  if (!opened) return unexpected(MarkupExportError::picture(opened.error()));
  const MarkupDocument document = opened->document.value_or(MarkupDocument(opened->original.info.pixelSize));
  auto flattened = flattenNow(document, opened->original);
  if (!flattened) return unexpected(MarkupExportError::render(flattened.error()));
  return std::move(*flattened);
}

}  // namespace quorvel
