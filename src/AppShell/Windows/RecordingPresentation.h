#pragma once
// How a recording shows itself: the status item with its context menu, the recording's controls and
// notices, and the Recording menu that hangs in the tray and the windows' bars. The menu's model is made
// at its first use and follows the recorder from one turn after the launch on. Main thread only.
#include <memory>

class QMenu;
class QWidget;

namespace quorvel {

class RecordingInterface;
class RecordingMenuModel;
class ShellServices;

class RecordingPresentation {
 public:
  explicit RecordingPresentation(ShellServices& services);
  ~RecordingPresentation();
  RecordingPresentation(const RecordingPresentation&) = delete;
  RecordingPresentation& operator=(const RecordingPresentation&) = delete;

  // A Recording menu of its own for each place it hangs in.
  QMenu* makeCommands(QWidget* parent);
  // Once, on the turn after the launch: the status item, notices and menus follow the recorder.
  void launch();
  void close();

 private:
  const std::shared_ptr<RecordingMenuModel>& getMenuModel();

  ShellServices& services_;
  std::shared_ptr<RecordingMenuModel> menu_;
  // The recording status item's context menu.
  std::unique_ptr<QMenu> itemMenu_;
  std::unique_ptr<RecordingInterface> interface_;
};

}  // namespace quorvel
