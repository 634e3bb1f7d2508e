#pragma once
// Where a window of ours opens: in the middle of the primary screen's usable area, or over the window it
// was asked from, rather than wherever the window manager puts a window that asks for no place (openbox:
// the top-left corner).
class QWidget;

namespace quorvel {

// At the window's present size; nothing happens without a screen.
void centreOnPrimaryScreen(QWidget& window);

// Its frame centred on the frame of `over`'s window, moved and if need be shrunk to stay within the
// usable area of that window's screen.
void centreOver(QWidget& window, const QWidget& over);

}  // namespace quorvel
