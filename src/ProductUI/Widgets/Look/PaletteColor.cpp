/*
 * Turns palette tokens into Qt colours; overloads without an appearance use the current one, and
 * the selection colour comes from the application's palette.
 */
#include "ProductUI/Widgets/Look/PaletteColor.h"

#include <QGuiApplication>
#include <QPalette>

#include "ProductUI/Widgets/Look/AppearanceInForce.h"

namespace quorvel::Palette {

// The hex holds red, green and blue from the high byte down: 0x336699 gives 0.2, 0.4 and 0.6.
QColor toQColor(ColorValue value) {
  return QColor::fromRgbF(static_cast<float>(((value.hex >> 16) & 0xFF) / 255.0),
                          static_cast<float>(((value.hex >> 8) & 0xFF) / 255.0),
                          static_cast<float>((value.hex & 0xFF) / 255.0), static_cast<float>(value.alpha));
}

QColor color(Token token, Appearance appearance) { return toQColor(colorValue(token, appearance)); }
QColor color(Token token) { return color(token, currentAppearance()); }
QColor tint(Token token, Appearance appearance) { return toQColor(tintValue(token, appearance)); }
QColor tint(Token token) { return tint(token, currentAppearance()); }

QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
  return color;
}

// The static is filled on the first call and keeps that colour, so the first call must come before
// the palette is replaced.
QColor selection() {
  // Read before the palette built from the tokens replaces the application's own.
  static const QColor accent = QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
  return accent;
}

QColor selectionTint(Appearance appearance) {
  QColor tinted = selection().toRgb();
  // Sets the alpha outright, unlike withOpacity, which scales it.
  tinted.setAlphaF(static_cast<float>(tintOpacity(appearance)));
  return tinted;
}

QColor selectionTint() { return selectionTint(currentAppearance()); }

}  // namespace quorvel::Palette
