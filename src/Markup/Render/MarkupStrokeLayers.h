#pragma once
// The layers a renderer drew lately: highlighter strokes by the stroke, the transform it was drawn
// under and the part of the device it covers, and pixelated areas by the picture, the area and the
// block size; so that a canvas repainting an unchanged annotation at an unchanged zoom lays the same
// layer again instead of making it anew. Least recently used layers go first once the layers of one
// kind together pass their budget. Thread-safe: copies of one renderer share them.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <utility>

#include "Markup/Document/MarkupShape.h"
#include "Markup/Geometry/MarkupPixelRect.h"

namespace quorvel {

struct MarkupStrokeKey {
  MarkupHighlight stroke;
  QRgb ink = 0;
  QTransform transform;
  QRect area;
  double pixelRatio = 1;
  bool operator==(const MarkupStrokeKey&) const = default;
};

struct MarkupPixelationKey {
  // QImage::cacheKey of the picture.
  std::int64_t picture = 0;
  MarkupPixelRect area;
  std::int64_t block = 0;
  bool operator==(const MarkupPixelationKey&) const = default;
};

template <typename LayerKey>
class MarkupLayers {
 public:
  using Key = LayerKey;
  static constexpr std::size_t budgetBytes = std::size_t(96) << 20;

  std::optional<QImage> find(const Key& key) {
    const std::lock_guard held(lock_);
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
      if (!(entry->key == key)) continue;
      entries_.splice(entries_.begin(), entries_, entry);
      return entries_.front().layer;
    }
    return std::nullopt;
  }

  void keep(Key key, QImage layer) {
    const std::size_t size = std::size_t(layer.sizeInBytes());
    if (size > budgetBytes) return;
    const std::lock_guard held(lock_);
    entries_.push_front({std::move(key), std::move(layer)});
    bytes_ += size;
    while (bytes_ > budgetBytes) {
      bytes_ -= std::size_t(entries_.back().layer.sizeInBytes());
      entries_.pop_back();
    }
  }

 private:
  struct Entry {
    Key key;
    QImage layer;
  };

  std::mutex lock_;
  // Most recently used first.
  std::list<Entry> entries_;
  std::size_t bytes_ = 0;
};

using MarkupStrokeLayers = MarkupLayers<MarkupStrokeKey>;
using MarkupPixelatedAreas = MarkupLayers<MarkupPixelationKey>;

}  // namespace quorvel
