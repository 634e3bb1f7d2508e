#pragma once
// The one-pixel line in the hairline colour that parts a window's or a panel's regions. It is
// decoration only: screen readers pass over it.
#include <QtCore/qnamespace.h>

class QWidget;

namespace quorvel {

// Horizontal: full width, 1 high; vertical: full height, 1 wide.
QWidget* makeHairline(QWidget* parent, Qt::Orientation orientation = Qt::Horizontal);

}  // namespace quorvel
