#pragma once
// The save dialog of the export and markup windows: window-modal on the host window when it is shown,
// free-standing otherwise. Cancelling the awaiting task closes the dialog as Cancel would. Qt's main
// thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/Task.h"

class QWidget;

namespace quorvel {

struct SavePanelRequest {
  // One entry of the file-type menu: its text (patterns in parentheses) and the suffix a name without
  // one gets while the entry is chosen.
  struct Filter {
    std::string text;
    std::string suffix;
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

// The file the person named, or none when they cancelled or the task was cancelled.
Task<std::optional<std::filesystem::path>> runSavePanel(SavePanelRequest request);

// The window a panel attaches to, or none; asked on Qt's main thread.
using SavePanelHost = std::function<QWidget*()>;

}  // namespace quorvel
