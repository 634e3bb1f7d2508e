/*
 * Makes grey thumbnails from an item's identifier and proportions and records how the loads ran.
 * thumbnail() notes the request and the running count under one lock, waits if the gate is held,
 * draws without the lock and then lowers the count. release() opens the gate and resumes the loads
 * queued there. The drawing functions touch no shared state, so they work without an instance.
 */
#include "ProductUI/Thumbnails/Doubles/FakeLibraryThumbnails.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <QRect>

namespace quorvel {

namespace {

constexpr double frameShade = 0.08;

std::uint8_t greyLevel(double shade) { return static_cast<std::uint8_t>(std::lround(shade * 255.0)); }

// Four shades from bytes 0, 5, 10 and 15 of the identifier, between 0.35 and 0.84.
std::array<std::uint8_t, 4> bandShades(const Uuid& id) {
  std::array<std::uint8_t, 4> shades{};
  for (std::size_t band = 0; band < shades.size(); ++band) {
    // The low three bits give a step from 0 to 7: a byte of 0x0B gives 3, so a shade of 0.56 and
    // level 143.
    shades[band] = greyLevel(0.35 + 0.07 * (id.bytes()[band * 5] & 0x7));
  }
  return shades;
}

// Band k covers [k·B, k·B + B + 1) counted from the bottom; a later band covers the overlap.
std::uint8_t shadeOfRow(const std::array<std::uint8_t, 4>& shades, int row, int height) {
  const double band = height / 4.0;
  // Rows count from the top, bands from the bottom. At a height of 8 a band is 2 high; the centre
  // of row 5 stands at 2.5, inside both band 0's [0, 3) and band 1's [2, 5), so band 1 wins.
  const double fromBottom = (height - 1 - row) + 0.5;
  std::size_t chosen = 0;
  for (std::size_t k = 0; k < shades.size(); ++k) {
    if (fromBottom >= band * static_cast<double>(k) && fromBottom < band * static_cast<double>(k) + band + 1) {
      chosen = k;
    }
  }
  return shades[chosen];
}

// A frame of the given line width round the middle 40 % of the picture, centred on its outline.
void strokeMiddleFrame(QImage& image, double lineWidth) {
  const double left = image.width() * 0.3;
  const double right = image.width() * 0.7;
  const double top = image.height() * 0.3;
  const double bottom = image.height() * 0.7;
  const double half = lineWidth / 2;
  const std::uint8_t level = greyLevel(frameShade);
  for (int row = 0; row < image.height(); ++row) {
    const double y = row + 0.5;
    // One byte is one pixel here, so the image must be 8-bit grey.
    std::uint8_t* line = image.scanLine(row);
    for (int column = 0; column < image.width(); ++column) {
      const double x = column + 0.5;
      // Pixels are judged by their centres. At a width of 100 and a line of 2.5 the left side runs
      // from 28.75 to 31.25 and darkens columns 29 and 30.
      const bool withinOuter = x >= left - half && x <= right + half && y >= top - half && y <= bottom + half;
      const bool withinInner = x > left + half && x < right - half && y > top + half && y < bottom - half;
      if (withinOuter && !withinInner) line[column] = level;
    }
  }
}

}  // namespace

FakeLibraryThumbnails::FakeLibraryThumbnails(std::unordered_set<Uuid> unreadable)
    : unreadable_(std::move(unreadable)) {}

Task<std::optional<LibraryThumbnail>> FakeLibraryThumbnails::thumbnail(LibraryItem item, std::int64_t maxPixelSize,
                                                                       LibraryLoadingPlace) {
  bool waits = false;
  {
    std::lock_guard guard(lock_);
    asked_.push_back(item.id);
    // Counted before the gate, so held loads show in active() and mostAtOnce().
    ++running_;
    mostRunning_ = std::max(mostRunning_, running_);
    waits = held_;
  }
  if (waits) {
    auto wait = [this](Continuation<void> go) {
      std::unique_lock guard(lock_);
      // release() may have run since the flag was read above; a load queued now would have missed
      // it and would wait for another.
      if (!held_) {
        guard.unlock();
        go.resume();
        return;
      }
      gate_.push_back(std::move(go));
    };
    co_await withContinuation<void>(std::move(wait));
  }
  std::optional<LibraryThumbnail> made;
  // Drawn without the lock, so that loads can draw side by side; unreadable_ is const and needs no
  // lock.
  if (!unreadable_.contains(item.id)) made = picture(item, maxPixelSize);
  std::lock_guard guard(lock_);
  --running_;
  co_return made;
}

void FakeLibraryThumbnails::hold() {
  std::lock_guard guard(lock_);
  held_ = true;
}

void FakeLibraryThumbnails::release() {
  std::vector<Continuation<void>> waiting;
  {
    std::lock_guard guard(lock_);
    held_ = false;
    waiting.swap(gate_);
  }
  // Resumed after the lock is given up: a load that went on inside resume() would lock the same
  // non-recursive mutex to lower the count.
  for (const Continuation<void>& go : waiting) go.resume();
}

std::vector<Uuid> FakeLibraryThumbnails::requests() const {
  std::lock_guard guard(lock_);
  return asked_;
}

std::int64_t FakeLibraryThumbnails::active() const {
  std::lock_guard guard(lock_);
  return running_;
}

std::int64_t FakeLibraryThumbnails::mostAtOnce() const {
  std::lock_guard guard(lock_);
  return mostRunning_;
}

std::optional<LibraryThumbnail> FakeLibraryThumbnails::picture(const LibraryItem& item, std::int64_t maxPixelSize) {
  const double width = static_cast<double>(item.pixelWidth ? std::max<std::int64_t>(1, *item.pixelWidth) : 4);
  const double height = static_cast<double>(item.pixelHeight ? std::max<std::int64_t>(1, *item.pixelHeight) : 3);
  const double side = static_cast<double>(std::clamp<std::int64_t>(maxPixelSize, 8, 512));
  // 1920 by 1080 at 400 gives 400 by 225; 10000 by 10 would round to a height of 0 and is raised
  // to 4.
  const double scale = side / std::max(width, height);
  const int pixelWidth = std::max(4, static_cast<int>(std::lround(width * scale)));
  const int pixelHeight = std::max(4, static_cast<int>(std::lround(height * scale)));
  QImage image(pixelWidth, pixelHeight, QImage::Format_Grayscale8);
  if (image.isNull()) return std::nullopt;
  const std::array<std::uint8_t, 4> shades = bandShades(item.id);
  for (int row = 0; row < pixelHeight; ++row) {
    // Filled row by row through scanLine(), since a row can end in padding bytes.
    std::fill_n(image.scanLine(row), pixelWidth, shadeOfRow(shades, row, pixelHeight));
  }
  return LibraryThumbnail{std::move(image), std::nullopt};
}

std::optional<LibraryThumbnail> FakeLibraryThumbnails::annotatedPicture(const LibraryItem& item,
                                                                        const NormalisedRect& visible,
                                                                        std::int64_t maxPixelSize) {
  std::optional<LibraryThumbnail> plain = picture(item, maxPixelSize);
  if (!plain) return std::nullopt;
  const int width = plain->image.width();
  const int height = plain->image.height();
  // On a 400 by 300 picture, a visible part at 0.25, 0.25 with sides of 0.5 gives a crop at 100,
  // 75 of 200 by 150.
  const QRect crop(static_cast<int>(std::lround(visible.x * width)), static_cast<int>(std::lround(visible.y * height)),
                   std::max(4, static_cast<int>(std::lround(visible.width * width))),
                   std::max(4, static_cast<int>(std::lround(visible.height * height))));
  // Rounding and the minimum side of 4 can push the crop past the edge, so it is cut to the
  // picture; one wholly outside gives none.
  const QRect inside = crop.intersected(plain->image.rect());
  if (inside.isEmpty()) return std::nullopt;
  QImage cropped = plain->image.copy(inside);
  if (cropped.isNull()) return std::nullopt;
  strokeMiddleFrame(cropped, std::max(cropped.height() / 40.0, 2.0));
  // The markup carries the cut's size in the item's own pixels: half of a width of 1920 gives 960.
  // Without a known size the drawn side is used.
  const auto fullSide = [](std::optional<std::int64_t> side, int drawn, double fraction) {
    return std::max<std::int64_t>(1, std::llround(fraction * static_cast<double>(side ? *side : drawn)));
  };
  return LibraryThumbnail{std::move(cropped),
                          LibraryPictureMarkup{visible, fullSide(item.pixelWidth, width, visible.width),
                                               fullSide(item.pixelHeight, height, visible.height)}};
}

}  // namespace quorvel
