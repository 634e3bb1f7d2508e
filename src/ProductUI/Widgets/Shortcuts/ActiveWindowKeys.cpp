#include "ProductUI/Widgets/Shortcuts/ActiveWindowKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <optional>

#include "ProductUI/Widgets/Panels/KeyEventCodes.h"
#include "ProductUI/Widgets/Panels/WindowKeyFilter.h"
#include "ProductUI/Widgets/Shortcuts/ShortcutKeyCatcher.h"

namespace quorvel {

bool activeWindowTakesKeys(const KeyCombination& keys) {
  if (ShortcutKeyCatcher::catchOffered(keys)) return true;
  const QWidget* window = QApplication::activeWindow();
  const WindowKeyFilter* filter = window != nullptr ? WindowKeyFilter::of(*window) : nullptr;
  const std::optional<int> key = qtKeyOfKeyCode(keys.keyCode);
  if (filter == nullptr || !key) return false;
  using Modifiers = KeyCombination::Modifiers;
  // A global shortcut's control is the Ctrl key and its command the Super key; in a window, Ctrl is the
  // command key, so the same keys reach the window's routing as they would typed there.
  Qt::KeyboardModifiers modifiers;
  modifiers.setFlag(Qt::ControlModifier, keys.modifiers.contains(Modifiers::control));
  modifiers.setFlag(Qt::ShiftModifier, keys.modifiers.contains(Modifiers::shift));
  modifiers.setFlag(Qt::AltModifier, keys.modifiers.contains(Modifiers::option));
  modifiers.setFlag(Qt::MetaModifier, keys.modifiers.contains(Modifiers::command));
  return filter->offer(QKeyEvent(QEvent::KeyPress, *key, modifiers));
}

}  // namespace quorvel
