#pragma once
// A status item of a running recording or series and the host that makes one. The desktop's tray
// shows it where there is one; elsewhere a small chip of our own stands at the top right of the
// screen. Nothing waits for a tray: the host chooses when an item is made.
#include <functional>
#include <memory>

#include <QRect>
#include <QString>

class QMenu;

namespace quorvel {

// What an item shows: the status dot, then the title, then the symbol.
struct StatusItemLook {
  QString title;
  // The symbol's name (see SymbolIcon.h): the mark, or a symbol in its place.
  QString symbol;
  // Read out for the item; trays show no title, so their tool tip starts with it.
  QString label;
  QString help;

  bool operator==(const StatusItemLook&) const = default;
};

class StatusItem {
 public:
  virtual ~StatusItem() = default;

  virtual void update(const StatusItemLook& look) = 0;
  // Where the item stands in Qt's global space; empty where the tray does not say.
  virtual QRect anchor() const = 0;
};

class StatusItemHost {
 public:
  virtual ~StatusItemHost() = default;

  // `activated` is called on a click on the item; `menu`, when given, opens on a right click and stays
  // the caller's.
  virtual std::unique_ptr<StatusItem> makeItem(std::function<void()> activated, QMenu* menu) = 0;
};

}  // namespace quorvel
