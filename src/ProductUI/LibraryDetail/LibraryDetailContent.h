#pragma once
// The part of an opened item's detail below its header: the screenshot, recording or series view. The
// detail frame makes one per item, hit and opening, and hands it the item again whenever the library
// sends a changed value of that same item.
#include <QWidget>

#include "LibraryIndex/Items/LibraryItem.h"

namespace quorvel {

class LibraryDetailContent : public QWidget {
 public:
  using QWidget::QWidget;

  // The same item with other field values (indexing states, first words, size).
  virtual void itemChanged(const LibraryItem& item) = 0;
  // The library window's keyboard route may have changed.
  virtual void keysRouteChanged() = 0;
};

}  // namespace quorvel
