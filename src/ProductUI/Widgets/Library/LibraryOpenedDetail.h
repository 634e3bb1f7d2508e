#pragma once
// What the library window shows while an item is open. The window makes one when an item opens, keeps
// it while items stay open (another item, another hit or a new opening of the same one) and hands it
// every change of what is open; it hides it, then lets it go, when nothing is open any more.
#include <cstdint>
#include <functional>
#include <optional>

#include <QWidget>

#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "ProductUI/Widgets/Library/LibraryKeysRoute.h"

namespace quorvel {

class LibraryOpenedDetail : public QWidget {
 public:
  struct Opened {
    LibraryItem item;
    // None when the item was opened from the grid.
    std::optional<SearchHit> hit;
    // The window model's count of openings when this one happened.
    std::int64_t opening = 0;
    bool operator==(const Opened&) const = default;
  };

  // Makes the detail; `keys` gives the window's keyboard route, for views that take the keys.
  using Builder = std::function<LibraryOpenedDetail*(LibraryKeysFocus::RouteSource keys, QWidget* parent)>;

  using QWidget::QWidget;

  virtual void open(const Opened& opened) = 0;
  // The window's keyboard route may have changed.
  virtual void keysRouteChanged() = 0;
};

}  // namespace quorvel
