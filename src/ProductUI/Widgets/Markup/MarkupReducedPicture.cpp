#include "ProductUI/Widgets/Markup/MarkupReducedPicture.h"

#include <optional>
#include <utility>

#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {

struct MarkupReducedPicture::Held {
  std::function<void()> arrived;
  // What was asked for last, and its copy once made.
  std::shared_ptr<const QImage> image;
  QSize size;
  std::optional<QImage> copy;
};

namespace {

Task<void> reducePicture(std::weak_ptr<MarkupReducedPicture::Held> held, std::shared_ptr<const QImage> image,
                         QSize size) {
  QImage copy = co_await runOn(globalExecutor(Priority::userInitiated), [image, size] {
    return image->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  });
  const std::shared_ptr<MarkupReducedPicture::Held> still = held.lock();
  if (!still || still->image != image || still->size != size || copy.isNull()) co_return;
  still->copy = std::move(copy);
  if (still->arrived) still->arrived();
}

}  // namespace

MarkupReducedPicture::MarkupReducedPicture(Executor& mainExecutor, std::function<void()> arrived)
    : main_(mainExecutor), held_(std::make_shared<Held>()) {
  held_->arrived = std::move(arrived);
}

MarkupReducedPicture::~MarkupReducedPicture() = default;

const QImage* MarkupReducedPicture::copy(const std::shared_ptr<const QImage>& image, QSize size) {
  if (held_->image == image && held_->size == size) return held_->copy ? &*held_->copy : nullptr;
  held_->image = image;
  held_->size = size;
  held_->copy.reset();
  spawn(main_, reducePicture(held_, image, size));
  return nullptr;
}

void MarkupReducedPicture::clear() {
  held_->image.reset();
  held_->size = QSize();
  held_->copy.reset();
}

}  // namespace quorvel
