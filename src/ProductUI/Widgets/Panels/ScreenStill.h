#pragma once
// What the X screen shows now in a frame of Qt's global space, as one picture. Read with a single
// request straight into the picture's memory where the screen's pixels are the picture's own format
// (24-bit colour at 32 bits a pixel, the usual case); through Qt's screen grab otherwise.
#include <QPixmap>

class QRect;

namespace quorvel {

// Null when no screen shows the frame's centre or the server refuses.
QPixmap screenStill(const QRect& frame);

}  // namespace quorvel
