#pragma once
// The desktop appearance the interface is drawn in, for the main thread. Light, standard contrast
// and motion until a source is followed; following one rebuilds the application palette of the
// standard widgets from the tokens, sets again every colour a view set from a token, and repaints
// every widget whenever the source changes.
//
// Qt keeps what it is given: a palette role's colour, an icon drawn in a colour. So a view never
// sets a token's colour once: it names the token here (setTokenColor), or sets such a thing through
// applyInEveryAppearance, so that no window keeps the colours it was made with. Colours read while
// painting need neither.
#include <QPalette>

#include <functional>

#include "ProductUI/Models/Look/AppearanceSource.h"
#include "ProductUI/Models/Look/PaletteAppearance.h"
#include "ProductUI/Models/Look/PaletteToken.h"

class QObject;
class QWidget;

namespace quorvel::Palette {

DesktopAppearance inForce();
Appearance currentAppearance();

// Follows the source (replacing one followed before) and applies its current value at once. The
// source may die first: following then keeps its last value.
void follow(AppearanceSource& source);

// Runs `apply` now and again after each change of the appearance in force, while `owner` lives.
void applyInEveryAppearance(QObject& owner, std::function<void()> apply);

// The widget's `role` in the colour of `token` in whichever appearance is in force; a later token
// for the same role takes its place.
void setTokenColor(QWidget& widget, QPalette::ColorRole role, Token token);

}  // namespace quorvel::Palette
