#pragma once
// The palette of Qt's standard widgets (menus, combo boxes, check boxes, text fields), built from
// the tokens so that they sit beside the painted views; selection keeps the desktop's accent.
#include <QPalette>

#include "ProductUI/Models/Look/PaletteAppearance.h"

namespace quorvel::Palette {

QPalette applicationPalette(Appearance appearance);

}  // namespace quorvel::Palette
