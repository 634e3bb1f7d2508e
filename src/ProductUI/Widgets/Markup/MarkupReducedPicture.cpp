#include "ProductUI/Widgets/Markup/MarkupReducedPicture.h"

#include <optional>
#include <utility>

#include "QuorvelCore/Concurrency/Priority.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {
namespace {

// How long a size is kept before its copy is made: longer than the steps of a zoom are apart.
constexpr int reducedPictureSettleMs = 150;

}  // namespace

struct MarkupReducedPicture::Held {
  std::function<void()> arrived;
  // The picture and size asked for last.
  std::shared_ptr<const QImage> image;
  QSize size;
  // The copy made last, of `image`, and its size.
  std::optional<QImage> copy;
  bool making = false;
  // Starts the next copy when the one under way was for another size.
  std::function<void()> next;
};

namespace {

Task<void> reducePicture(std::weak_ptr<MarkupReducedPicture::Held> held, std::shared_ptr<const QImage> image,
                         QSize size) {
  // A named callable: g++ 12 may destroy a temporary inside a co_await expression twice.
  auto scale = [image, size] { return image->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); };
  QImage copy = co_await runOn(globalExecutor(Priority::userInitiated), std::move(scale));
  const std::shared_ptr<MarkupReducedPicture::Held> still = held.lock();
  if (!still) co_return;
  still->making = false;
  if (still->image != image) {
    if (still->image) still->next();
    co_return;
  }
  if (!copy.isNull()) still->copy = std::move(copy);
  if (still->size != size) {
    still->next();
  } else if (still->arrived) {
    still->arrived();
  }
}

}  // namespace

MarkupReducedPicture::MarkupReducedPicture(Executor& mainExecutor, std::function<void()> arrived)
    : main_(mainExecutor), held_(std::make_shared<Held>()) {
  held_->arrived = std::move(arrived);
  held_->next = [this] { make(); };
  settled_.setSingleShot(true);
  settled_.setInterval(reducedPictureSettleMs);
  QObject::connect(&settled_, &QTimer::timeout, [this] { make(); });
}

MarkupReducedPicture::~MarkupReducedPicture() = default;

const QImage* MarkupReducedPicture::copy(const std::shared_ptr<const QImage>& image, QSize size) {
  if (held_->image != image) held_->copy.reset();
  const bool wanted = held_->image != image || held_->size != size;
  held_->image = image;
  held_->size = size;
  // With no copy at all, the picture itself is drawn, smoothly, at a far higher cost: no waiting then.
  if (wanted && !held_->copy) {
    make();
  } else if (wanted && held_->copy->size() != size) {
    settled_.start();
  }
  return held_->copy ? &*held_->copy : nullptr;
}

void MarkupReducedPicture::make() {
  if (held_->making || !held_->image) return;
  held_->making = true;
  spawn(main_, reducePicture(held_, held_->image, held_->size));
}

void MarkupReducedPicture::clear() {
  settled_.stop();
  held_->image.reset();
  held_->size = QSize();
  held_->copy.reset();
}

}  // namespace quorvel
