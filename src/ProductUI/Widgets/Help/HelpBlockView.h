#pragma once
// One block of a help page as a widget: running text, a heading, a label on a band, numbered steps, a
// named shortcut with its key caps, or a package's line over its licence text. Every text is plain.
#include <QFont>
#include <QString>

#include "ProductUI/Models/Look/PaletteToken.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

class QLabel;
class QWidget;

namespace quorvel {

struct HelpBlock;

QWidget* makeHelpBlockView(const HelpBlock& block, QWidget* parent);

// Plain text of the page in a style and colour, wrapping onto as many lines as it needs.
QLabel* makeHelpText(QWidget* parent, const QString& text, TextStyle style, QFont::Weight weight,
                     Palette::Token color);

}  // namespace quorvel
