#pragma once
// The Recording menu: Pause (Resume while paused) and Stop, over the one Recording menu model. The
// items are enabled as the model says, brought up to date at every change and again just before the
// menu opens; a chosen item's operation runs as a task on the main executor and reads the recording's
// state again when it runs. No item has a keyboard shortcut.
#include <QMenu>

#include <memory>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Observers.h"

class QAction;

namespace quorvel {

class RecordingMenuModel;

class RecordingCommands final : public QMenu {
 public:
  RecordingCommands(Executor& mainExecutor, std::shared_ptr<RecordingMenuModel> model, QWidget* parent = nullptr);
  ~RecordingCommands() override;

  QAction* pauseOrResume() const { return pauseOrResume_; }
  QAction* stop() const { return stop_; }

 private:
  void sync();

  std::shared_ptr<RecordingMenuModel> model_;
  QAction* pauseOrResume_ = nullptr;
  QAction* stop_ = nullptr;
  Observers::Token token_;
};

}  // namespace quorvel
