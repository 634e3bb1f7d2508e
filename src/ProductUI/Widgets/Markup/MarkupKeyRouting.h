#pragma once
// Which keys of the editor window reach the markup models. Ctrl stands for the editor's command key, Alt
// for its option key and Super for its control key. Keys with Ctrl are the window's commands: undo and
// redo go to the editor as keys, the rest as window commands. Every other key goes to the editor as a
// key; Tab only while the canvas holds the keyboard, so that it otherwise moves the focus among the
// controls. A held key acts once, except the arrows.
#include <functional>

#include "Markup/Editor/MarkupCommand.h"
#include "Markup/Editor/MarkupKey.h"

class QKeyEvent;

namespace quorvel {

struct MarkupKeyRouting {
  // Each answers whether the model took the key; unset means nothing is taken.
  std::function<bool(const MarkupKey&)> onKey;
  std::function<bool(MarkupCommand)> onCommand;
  std::function<bool()> canvasHasKeys = [] { return false; };

  // Whether the key is taken, and so kept from the window.
  bool route(const QKeyEvent& event) const;
};

}  // namespace quorvel
