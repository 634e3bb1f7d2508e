#pragma once
// The one way our views enable and disable controls. Once installed, disabling a control that holds
// keyboard focus is deferred to the next turn of the event loop and dropped when a later enable or
// disable of the same control comes first, so a control disabled and enabled again within one update
// keeps its enabled state and its focus. Every enable, and every disable of a control without focus,
// takes effect at once. For the main thread.
class QWidget;

namespace quorvel {

class FocusedControlDisableGuard {
 public:
  // Turns deferral on for the rest of the process; a second call does nothing.
  static void install();
  static bool isInstalled();

  static void setEnabled(QWidget* control, bool enabled);
  // The control holds focus when the focus widget of its window is the control, its focus proxy or
  // inside it (the editor of an editable combo box stands for the box).
  static bool holdsFocus(const QWidget* control);
};

}  // namespace quorvel
