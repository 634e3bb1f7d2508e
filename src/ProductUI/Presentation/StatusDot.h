#pragma once
// What the status items of recordings and series draw: the red dot before their title and their
// symbol, shared so that both look alike.
#include <QColor>
#include <QImage>
#include <QString>

class QFont;

namespace quorvel {

// The dot's diameter and the gap before text, in device-independent pixels.
inline constexpr int statusDotDiameter = 8;
inline constexpr int statusDotGap = 4;
// The side of the symbol after the title.
inline constexpr int statusSymbolSide = 15;

// An 8-pixel dot in the recording colour at the image's left, 12 wide when text follows (the gap
// after it), 8 wide alone, 8 high; at the scale of `devicePixelRatio`.
QImage statusDot(bool beforeText, double devicePixelRatio = 1);
// How far above the baseline the dot's bottom stands, so that it centres on the capitals of `font`.
int statusDotRise(const QFont& font);
// The named symbol at `statusSymbolSide` pixels in `color`; a null image for an unknown name.
QImage statusSymbol(const QString& name, const QColor& color, double devicePixelRatio = 1);

}  // namespace quorvel
