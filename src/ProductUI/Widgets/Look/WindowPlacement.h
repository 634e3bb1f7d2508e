#pragma once
// Where a window of ours first opens: in the middle of the primary screen's usable area, rather than
// wherever the window manager puts a window that asks for no place (openbox: the top-left corner).
class QWidget;

namespace quorvel {

// At the window's present size; nothing happens without a screen.
void centreOnPrimaryScreen(QWidget& window);

}  // namespace quorvel
