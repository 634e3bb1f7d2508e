#pragma once
// Marks a panel of ours (the capture bar, its overlays, the shot preview) with the application's panel
// property, so that our window lists and captures leave it out, and asks a compositing manager to draw no
// shadow around it. Other X clients can still read the mark: X11 has no way to hide a window from them.
// Off X11 the mark is kept on the widget alone.
class QWidget;

namespace quorvel {

void markPanel(QWidget& panel);
// Read back from the display server on X11.
bool panelIsMarked(const QWidget& panel);

}  // namespace quorvel
