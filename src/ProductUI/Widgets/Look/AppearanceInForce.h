#pragma once
// The desktop appearance the interface is drawn in, for the main thread. Light, standard contrast
// and motion until a source is followed; following one rebuilds the application palette of the
// standard widgets from the tokens and repaints every widget whenever the source changes.
#include "ProductUI/Models/Look/AppearanceSource.h"
#include "ProductUI/Models/Look/PaletteAppearance.h"

namespace quorvel::Palette {

DesktopAppearance inForce();
Appearance currentAppearance();

// Follows the source (replacing one followed before) and applies its current value at once. The
// source may die first: following then keeps its last value.
void follow(AppearanceSource& source);

}  // namespace quorvel::Palette
