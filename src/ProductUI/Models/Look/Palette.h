#pragma once
// The single source of the interface's colours: each token's variants from static tables, its
// translucent tint, and the value a view draws for an appearance. Callable from any thread.
#include "ProductUI/Models/Look/PaletteAppearance.h"
#include "ProductUI/Models/Look/PaletteToken.h"
#include "ProductUI/Models/Look/PaletteVariants.h"

namespace quorvel::Palette {

// The token's row of the tables; an adopted identity mark does not enter here.
Variants variants(Token token);

// The opacity of a tint over its token's own opacity: stronger on dark backgrounds.
constexpr double tintOpacity(Appearance appearance) { return isDark(appearance) ? 0.16 : 0.10; }

// The token's colours with each alpha multiplied by its appearance's tint opacity: the background
// behind text or symbols of that token.
Variants tintVariants(Token token);

// What a view draws for the token at full strength: the table's value, or for `mark` the adopted
// identity mark (one colour for every appearance) once there is one.
ColorValue colorValue(Token token, Appearance appearance);

// The tint drawn for the token; the tint of `mark` always comes from the table.
ColorValue tintValue(Token token, Appearance appearance);

}  // namespace quorvel::Palette
