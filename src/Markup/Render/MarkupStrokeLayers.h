#pragma once
// The layers of highlighter strokes drawn lately, by the stroke, the transform it was drawn under and
// the part of the device it covers, so that a canvas repainting an unchanged stroke at an unchanged
// zoom lays the same layer over again instead of stroking it anew. Least recently used layers go first
// once the layers together pass their budget. Thread-safe: copies of one renderer share it.
#include <QColor>
#include <QImage>
#include <QRect>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>

#include "Markup/Document/MarkupShape.h"

namespace quorvel {

class MarkupStrokeLayers {
 public:
  struct Key {
    MarkupHighlight stroke;
    QRgb ink = 0;
    QTransform transform;
    QRect area;
    double pixelRatio = 1;
    bool operator==(const Key&) const = default;
  };

  static constexpr std::size_t budgetBytes = std::size_t(96) << 20;

  std::optional<QImage> find(const Key& key);
  void keep(Key key, QImage layer);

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

}  // namespace quorvel
