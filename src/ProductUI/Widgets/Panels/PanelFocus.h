#pragma once
// Brings a window of ours forward and gives it the keyboard on X11: the library window, the welcome,
// Settings, Help, the notices, the capture bar, the shot preview and the search panel. Override-redirect
// panels get the input focus straight from the server once they are mapped; a window that a window
// manager handles is asked for through the manager, as a pager asks, once the manager has mapped it. The
// window asked for last keeps the keyboard against any asked for before it whose map or exposure comes
// later. The keyboard is never grabbed: a grab would take every key, and the desktop's and our own root
// shortcuts would go dead while the panel is up.
class QWidget;

namespace quorvel {

void giveKeyboard(QWidget& window);

// Shows a window of ours above the others, first taking it back from the task bar if the person minimised
// it there: a minimised window stays unmapped however often it is shown or raised, and no manager gives a
// window the keyboard while it is unmapped.
void showInFront(QWidget& window);

// What a window of ours that is asked for (again) does: it shows in front and takes the keyboard.
void bringForward(QWidget& window);

}  // namespace quorvel
