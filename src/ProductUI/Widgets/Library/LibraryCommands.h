#pragma once
// The library's entries in a window's menu bar: Show Library (Ctrl+0) in the Window menu, Find
// (Ctrl+F) in the Edit menu, and Annotate, Export and Show in Folder (Ctrl+Shift+A/E/R) in the File
// menu. Find and the item commands act on the library window through the values it publishes and are
// disabled without them; Show Library opens the library window through the opener.
#include <functional>
#include <optional>
#include <vector>

#include <QObject>

#include "ProductUI/Models/Library/LibraryMenuActions.h"

class QAction;
class QMenuBar;

namespace quorvel {

struct LibraryFindAction {
  std::function<void()> run;
};

class LibraryCommands final : public QObject {
 public:
  struct Sources {
    std::function<std::optional<LibraryFindAction>()> find;
    std::function<std::optional<LibraryMenuActions>()> actions;
  };

  LibraryCommands(QMenuBar& menuBar, Sources sources);

  // Follows the enabled states of the published values.
  void refresh();

  QAction* showLibrary() const { return showLibrary_; }
  QAction* find() const { return find_; }
  const std::vector<QAction*>& itemCommands() const { return itemCommands_; }

 private:
  Sources sources_;
  QAction* showLibrary_;
  QAction* find_;
  std::vector<QAction*> itemCommands_;
};

}  // namespace quorvel
