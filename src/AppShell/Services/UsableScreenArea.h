#pragma once
// The usable area of the display under a point, both in Qt's global space: the window manager's work
// area cut to that display, for placing the search panel. Empty without a display.
#include <QPoint>
#include <QRect>

namespace quorvel {

class LiveDisplayLister;

QRect usableScreenArea(LiveDisplayLister& displays, QPoint point);

}  // namespace quorvel
