#pragma once
// A note row of a settings form: plain text in the callout font and one palette colour, wrapping onto
// as many lines as it needs (a refusal in the warning colour, a hint in the secondary one).
#include "ProductUI/Models/Look/PaletteToken.h"

class QLabel;
class QWidget;

namespace quorvel {

QLabel* makeSettingsNote(QWidget* parent, Palette::Token color);

}  // namespace quorvel
