#pragma once
// Qt places windows and reports the pointer from the X screen's top-left corner; the capture model,
// like the live display lister, counts from the primary display's top-left corner. The two differ
// when the primary display is not the top-left one.
#include <QPoint>

namespace quorvel {

// The primary display's top-left corner in Qt's global space; (0, 0) without a screen.
QPoint desktopOrigin();

}  // namespace quorvel
