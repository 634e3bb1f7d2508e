#pragma once
// The library grid for assistive technologies: a list whose children are the cells in the view (the grid draws no
// widget per cell), each named by its item's label, marked selected, and offering the grid's actions by name.
class QAccessibleInterface;
class QObject;
class QString;

namespace quorvel {

// The accessibility factory of the grid; installed once by the first grid.
QAccessibleInterface* libraryGridAccessible(const QString& className, QObject* object);

}  // namespace quorvel
