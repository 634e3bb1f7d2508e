#pragma once
// What the menu bar may run for the key window: the actions enabled when the value was made, and a
// runner. An action that was not enabled then never runs, whatever has changed since.
#include <functional>
#include <set>

#include "ProductUI/Models/Library/LibraryAction.h"

namespace quorvel {

struct LibraryMenuActions {
  std::set<LibraryAction> enabled;
  std::function<void(LibraryAction)> run;

  bool isEnabled(LibraryAction action) const { return enabled.contains(action); }
  void perform(LibraryAction action) const {
    if (isEnabled(action) && run) run(action);
  }
};

}  // namespace quorvel
