#pragma once
// The one-pixel line in the hairline colour that parts a window's or a panel's regions. It is
// decoration only: screen readers pass over it.
class QWidget;

namespace quorvel {

QWidget* makeHairline(QWidget* parent);

}  // namespace quorvel
