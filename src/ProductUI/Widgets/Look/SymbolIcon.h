#pragma once
// The interface's icons: our own drawings, one SVG per symbol name the views use, painted in one
// colour (the foreground of the view that shows them).
#include <QColor>
#include <QIcon>
#include <QRectF>
#include <QString>

#include "ProductUI/Models/Look/PaletteToken.h"

class QAbstractButton;
class QPainter;

namespace quorvel {

bool hasSymbol(const QString& name);

// Draws the symbol fitted into a square of `size` centred in `area`; an unknown name draws nothing.
void paintSymbol(QPainter& painter, const QString& name, const QRectF& area, double size, const QColor& color);

// The symbol as a button's icon, `side` pixels square, drawn sharp on screens of up to two pixels per
// point.
QIcon symbolIcon(const QString& name, int side, const QColor& color);

// The button's icon for good: the symbol in the colour of `token`, drawn again when the appearance
// changes.
void setSymbolIcon(QAbstractButton& button, const QString& name, int side, Palette::Token token);

}  // namespace quorvel
