#pragma once
// The palette's colours as Qt colours. Without an appearance they are drawn for the appearance in
// force (see AppearanceInForce.h); Qt colours do not re-resolve, so views repaint when it changes.
#include <QColor>

#include "ProductUI/Models/Look/Palette.h"

namespace quorvel::Palette {

QColor toQColor(ColorValue value);

QColor color(Token token, Appearance appearance);
QColor color(Token token);
QColor tint(Token token, Appearance appearance);
QColor tint(Token token);

// The desktop's accent as Qt read it at start: the keyboard focus ring and selected items.
QColor selection();
// The accent at the tint opacity of the appearance: the background of selected items.
QColor selectionTint(Appearance appearance);
QColor selectionTint();

// `color` with its opacity scaled by `opacity`.
QColor withOpacity(QColor color, double opacity);

}  // namespace quorvel::Palette
