/*
 * Keeps pixel bytes in shared storage that is either owned or borrowed, and checks that a
 * picture's sizes fit its buffer. Readers go through one view in both cases; writers get a private
 * copy first when the bytes are shared or kept by someone else.
 */
#include "Understanding/Pictures/PixelImage.h"

#include <algorithm>
#include <limits>

namespace quorvel {

struct PixelBytes::Storage {
  std::vector<std::uint8_t> owned;
  std::shared_ptr<const void> keeper;
  std::span<const std::uint8_t> view;
};

PixelBytes::PixelBytes(std::vector<std::uint8_t> bytes) : storage_(std::make_shared<Storage>()) {
  storage_->owned = std::move(bytes);
  // Set only after the move, so the view points into the vector that stays.
  storage_->view = storage_->owned;
}

PixelBytes::PixelBytes(std::span<const std::uint8_t> bytes, std::shared_ptr<const void> keeper)
    : storage_(std::make_shared<Storage>()) {
  storage_->keeper = std::move(keeper);
  storage_->view = bytes;
}

std::span<const std::uint8_t> PixelBytes::bytes() const {
  if (!storage_) return {};
  return storage_->view;
}

std::span<std::uint8_t> PixelBytes::mutableBytes() {
  // Borrowed bytes are copied even with a single holder, because `owned` is empty for them.
  if (!storage_ || storage_.use_count() != 1 || storage_->keeper) {
    auto copy = std::make_shared<Storage>();
    copy->owned.assign(bytes().begin(), bytes().end());
    copy->view = copy->owned;
    storage_ = std::move(copy);
  }
  return storage_->owned;
}

bool PixelBytes::operator==(const PixelBytes& other) const { return std::ranges::equal(bytes(), other.bytes()); }

bool PixelImage::isValid() const {
  if (width < 1 || height < 1) return false;
  // Dividing the limit keeps 4 * width from overflowing.
  if (width > std::numeric_limits<std::int64_t>::max() / 4 || bytesPerRow < 4 * width) return false;
  std::int64_t needed = 0;
  // The last row counts its padding too: 2 rows of 16 bytes need 32.
  if (__builtin_mul_overflow(height, bytesPerRow, &needed)) return false;
  return bgra.size() >= static_cast<std::uint64_t>(needed);
}

}  // namespace quorvel
