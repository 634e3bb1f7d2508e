#pragma once
// A note in a form or a card: plain text in the callout font and one palette colour, wrapping onto as
// many lines as it needs (a refusal in the warning colour, a hint in the secondary one).
#include <QString>

#include "ProductUI/Models/Look/PaletteToken.h"

class QLabel;
class QWidget;

namespace quorvel {

QLabel* makeNoteLabel(QWidget* parent, Palette::Token color, const QString& text = {});

}  // namespace quorvel
