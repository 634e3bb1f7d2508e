#pragma once
// The recognised words over a shown screenshot: a plain box around each unmatched word (when the
// person asked for every word) and the marker over the words the search matched. Boxes and picture
// share one top-left origin in the canvas' points. The boxes are painted by the canvas in its own
// paint pass, one path per word and only where exposed; the marks go to the marker widget.
#include <optional>
#include <vector>

#include <QColor>
#include <QList>
#include <QRectF>

#include "ProductUI/Models/Detail/LibraryShotDetailModel.h"

class QPainter;

namespace quorvel::LibraryWordBoxes {

// Where a word's box lies on the picture.
QRectF wordRect(const NormalisedRect& box, const PictureRect& picture);
// The plain box's outline: the word grown by 2 points on every side.
QRectF outline(const QRectF& word);
// A match's mark: the word widened on both sides by 0.26 of its height.
QRectF markArea(const QRectF& word);

struct Marks {
  // In reading order.
  QList<QRectF> areas;
  // The first match's.
  std::optional<QRectF> current;
  bool operator==(const Marks&) const = default;
};
Marks marks(const std::vector<LibraryShotDetailModel::Word>& words, const PictureRect& picture);

// Fixed variants of the palette, not the window's appearance: the boxes lie on a picture, whatever the
// window around it looks like.
struct Colors {
  QColor fill;
  QColor outer;
  QColor inner;
};
Colors colors(bool increasedContrast);

// Paints the unmatched words' boxes whose outlines (with their strokes) meet `exposed`.
void paint(QPainter& painter, const std::vector<LibraryShotDetailModel::Word>& words, const PictureRect& picture,
           const QRectF& exposed, bool increasedContrast);

}  // namespace quorvel::LibraryWordBoxes
