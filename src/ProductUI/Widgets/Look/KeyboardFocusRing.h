#pragma once
// The ring that shows where the keyboard is on controls whose styles paint their own backgrounds.
// It is drawn in the desktop's accent, `inset` pixels outside the control, stroked inside its own
// outline with `lineWidth`, while the control holds focus. It takes no clicks and is absent from the
// accessibility tree.
#include "ProductUI/Widgets/Look/ContinuousCorners.h"

class QWidget;

namespace quorvel {

// The control keeps its ring for life; the ring follows its moves and resizes.
void keyboardFocusRing(QWidget* control, RoundedShape shape, double lineWidth, int inset);
void keyboardFocusRing(QWidget* control, double cornerRadius, double lineWidth, int inset);

}  // namespace quorvel
