#pragma once
// A text that holds key glyphs, read to a screen reader with each modifier glyph as its key's name.
#include <QString>

class QWidget;

namespace quorvel {

// The widget's accessible name becomes the spoken form of the text it shows.
void setKeysSpokenInWords(QWidget& widget, const QString& shownText);

}  // namespace quorvel
