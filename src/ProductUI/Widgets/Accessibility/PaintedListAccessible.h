#pragma once
// Painted lists for assistive technologies. A view that paints its entries itself (no widget per entry)
// answers, on every question, which entries are in view and what each is: a heading or an item with a
// name, a description, a selected state, where it stands on screen and the actions it offers by name.
// The interfaces made for its entries are kept by key, so a screen reader's reference to an entry
// stays good while the entry exists, through scrolling and model changes.
#include <string>
#include <vector>

#include <QRect>
#include <QString>
#include <QStringList>

class QAccessibleInterface;
class QObject;

namespace quorvel {

struct PaintedListEntry {
  bool heading = false;
  QString name;
  QString description;
  bool selectable = false;
  bool selected = false;
  // In screen coordinates; empty when the entry is not in view.
  QRect screenRect;
};

class PaintedListSource {
 public:
  virtual ~PaintedListSource() = default;
  // The keys of the entries in view, in order; a key names one entry for as long as it exists.
  virtual std::vector<std::string> accessibleKeys() const = 0;
  // False when no entry has the key any more.
  virtual bool accessibleEntry(const std::string& key, PaintedListEntry& entry) const = 0;
  virtual QStringList accessibleActions(const std::string& key) const = 0;
  virtual void doAccessibleAction(const std::string& key, const QString& action) = 0;
};

// The accessibility factory of every painted list (widgets that are also a PaintedListSource); installed
// once by the first such view.
QAccessibleInterface* paintedListAccessible(const QString& className, QObject* object);
void installPaintedListAccessible();

}  // namespace quorvel
