#pragma once
// The save dialog of the export and markup windows and of saved texts: window-modal on the host window
// when it is shown, free-standing otherwise. Cancelling the awaiting task closes the dialog as Cancel
// would. The chosen name always ends in a suffix of an offered type: one the person typed, or else the
// chosen type's own, added before the dialog asks whether to replace a file so that the question names
// the file that will be written. Qt's main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/Task.h"

class QWidget;

namespace quorvel {

struct SavePanelRequest {
  // One entry of the file-type menu.
  struct Filter {
    // What the type is called, such as "PNG image"; its patterns are shown after it.
    std::string kind;
    // Without the dot, the type's own suffix first: the one a name gets while this entry is chosen.
    std::vector<std::string> suffixes;
  };

  QWidget* host = nullptr;
  std::string suggestedName;
  // The folder the dialog opens in; the process's working folder when empty.
  std::filesystem::path folder;
  // The dialog's title; the desktop's own when empty.
  std::string message;
  // The first is chosen at the start.
  std::vector<Filter> filters;
};

// The file the person named, by its bytes (a folder whose name is not UTF-8 keeps its own), or none when
// they cancelled or the task was cancelled.
Task<std::optional<std::filesystem::path>> runSavePanel(SavePanelRequest request);

}  // namespace quorvel
