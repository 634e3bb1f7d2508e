#pragma once
// The text styles of the interface, with sizes in device-independent pixels, and the fixed system
// sizes some views ask for.
#include <QFont>

namespace quorvel {

enum class TextStyle { body, callout, caption, headline, largeTitle, title, title2, title3 };

QFont textFont(TextStyle style, QFont::Weight weight = QFont::Normal);
QFont systemFont(double pixelSize, QFont::Weight weight = QFont::Normal);

}  // namespace quorvel
