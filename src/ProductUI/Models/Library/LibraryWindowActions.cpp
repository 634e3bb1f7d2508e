// Which of the seven actions the window offers and which the selection enables.
#include <algorithm>

#include "ProductUI/Models/Library/LibraryWindowModel.h"

namespace quorvel {

// Annotate and export are left out when their service was not given. The other actions are offered
// even while the selection disables them; isEnabled() decides that separately.
std::vector<LibraryAction> LibraryWindowModel::actions() const {
  std::vector<LibraryAction> offered;
  for (const LibraryAction action : allLibraryActions) {
    if (action == LibraryAction::annotate && !showsAnnotate()) continue;
    if (action == LibraryAction::exportItem && !showsExport()) continue;
    offered.push_back(action);
  }
  return offered;
}

bool LibraryWindowModel::canAnnotate() const {
  const std::optional<LibraryItem> single = singleSelection();
  return showsAnnotate() && single && single->kind == LibraryItemKind::screenshot;
}

bool LibraryWindowModel::canExport() const {
  const std::optional<LibraryItem> single = singleSelection();
  return showsExport() && single && single->kind == LibraryItemKind::recording;
}

// Open, annotate and export need exactly one selected item, the remaining actions at least one.
// With three items selected, copy is enabled and open is not.
bool LibraryWindowModel::isEnabled(LibraryAction action) const {
  switch (action) {
    case LibraryAction::open:
      return singleSelection().has_value();
    case LibraryAction::annotate:
      return canAnnotate();
    case LibraryAction::exportItem:
      return canExport();
    case LibraryAction::quickLook:
    case LibraryAction::copy:
    case LibraryAction::showInFinder:
    case LibraryAction::moveToTrash:
      return !selectedIDs_.get().empty();
  }
  return false;
}

// The enabled set is fixed at this call, while the runner goes through perform(), whose commands
// look at the selection again when they run. The weak capture lets a menu outlive the model: its
// actions then do nothing.
LibraryMenuActions LibraryWindowModel::menuActions() {
  LibraryMenuActions made;
  for (const LibraryAction action : actions()) {
    if (isEnabled(action)) made.enabled.insert(action);
  }
  made.run = [weak = weak_from_this()](LibraryAction action) {
    if (const auto self = weak.lock()) self->perform(action);
  };
  return made;
}

}  // namespace quorvel
