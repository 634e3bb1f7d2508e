#pragma once
// One library item as a grid cell draws it: a 4:3 picture area with the thumbnail (or the kind's
// symbol), a badge in its lower trailing corner, and the time of day with the reading's note under it.
// Painted, not a widget, so that a grid of any size makes no widget per item; the cell has no input
// of its own.
#include <cstdint>
#include <optional>
#include <string>

#include <QImage>
#include <QRectF>
#include <QString>

#include "LibraryIndex/Items/LibraryItem.h"
#include "ProductUI/Models/Texts/Calendar.h"

class QPainter;

namespace quorvel {

class LibraryItemCellView {
 public:
  // A change of it loads the cell's picture again.
  struct PictureKey {
    Uuid id;
    std::int64_t sizeBytes = 0;
    std::int64_t revision = 0;
    bool operator==(const PictureKey&) const = default;
  };

  // Every view of an item's picture asks the cache for this size, so that they share entries.
  static constexpr std::int64_t pictureSize = 400;
  static constexpr double cornerRadius = 8;
  static constexpr double selectionCornerRadius = 12;
  static constexpr double pictureInset = 5;
  static constexpr double badgeInset = 6;

  // The symbol that stands for a kind without a picture.
  static QString symbol(LibraryItemKind kind);
  // The badge's text: a recording's length, a series' count, a GIF's kind word; none otherwise.
  static std::optional<QString> badge(const LibraryItem& item);
  // The caption line's height, which the grid's layout needs.
  static double captionHeight();

  // Where a picture of that size is drawn in a cell of that frame: fitted, with its own proportions.
  static QRectF pictureFrame(const QRectF& cellFrame, const QSizeF& picture);
  // The caption's time of day; worth keeping per shown cell, as wording a time is slow.
  static QString timeText(const LibraryItem& item, const Calendar& calendar, const std::string& locale);

  static void paint(QPainter& painter, const QRectF& frame, const LibraryItem& item, bool isSelected,
                    const std::optional<QImage>& picture, const QString& time, const std::string& locale);
};

}  // namespace quorvel
