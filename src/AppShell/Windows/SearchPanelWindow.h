#pragma once
// The search panel: its model and global shortcut, made at their first use (the settings' Search pane
// shares the shortcut), and the panel's window, which opens a hit in the library window and shares its
// thumbnails. Main thread only.
#include <memory>
#include <optional>
#include <vector>

#include "QuorvelCore/Concurrency/Observers.h"

namespace quorvel {

class LibrarySearchPanelController;
class LibrarySearchPanelModel;
class LibraryWindow;
class SearchShortcutModel;
class ShellServices;

class SearchPanelWindow {
 public:
  struct Parts {
    std::shared_ptr<LibrarySearchPanelModel> panel;
    std::shared_ptr<SearchShortcutModel> shortcut;
  };

  SearchPanelWindow(ShellServices& services, LibraryWindow& library);
  ~SearchPanelWindow();
  SearchPanelWindow(const SearchPanelWindow&) = delete;
  SearchPanelWindow& operator=(const SearchPanelWindow&) = delete;

  Parts& getParts();
  // Once, at the launch: the panel's controller and its shortcut start; the window is made on the next
  // turn.
  void launch();
  void close();

 private:
  ShellServices& services_;
  LibraryWindow& library_;
  std::optional<Parts> parts_;
  std::unique_ptr<LibrarySearchPanelController> controller_;
  std::vector<Observers::Token> tokens_;
};

}  // namespace quorvel
