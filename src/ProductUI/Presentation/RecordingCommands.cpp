/*
 * Turns the model's state into two menu items and their choices into tasks. The observer and the
 * menu's opening both lead to sync(), which reads the whole state afresh, so no item depends on
 * which change came before. The lambdas hold the executor by reference, so it must outlive the
 * menu.
 */
#include "ProductUI/Presentation/RecordingCommands.h"

#include <QAction>

#include <utility>

#include "ProductUI/Models/Recording/RecordingMenuModel.h"
#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

RecordingCommands::RecordingCommands(Executor& mainExecutor, std::shared_ptr<RecordingMenuModel> model, QWidget* parent)
    : QMenu(shown(L10n::Shell::recordingMenuTitle()), parent), model_(std::move(model)) {
  pauseOrResume_ = addAction(QString());
  connect(pauseOrResume_, &QAction::triggered, this,
          [this, &mainExecutor] { spawn(mainExecutor, model_->pauseOrResume()); });
  stop_ = addAction(shown(L10n::Shell::recordingMenuStop()));
  connect(stop_, &QAction::triggered, this, [this, &mainExecutor] { spawn(mainExecutor, model_->stop()); });
  connect(this, &QMenu::aboutToShow, this, [this] { sync(); });
  token_ = model_->observe([this] { sync(); });
  sync();
}

RecordingCommands::~RecordingCommands() = default;

void RecordingCommands::sync() {
  const RecordingMenuState state = model_->state();
  // One item serves both operations: it reads Resume only when resuming is possible, and stays as
  // a disabled Pause when neither is.
  pauseOrResume_->setText(
      shown(state.canResume ? L10n::Shell::recordingMenuResume() : L10n::Shell::recordingMenuPause()));
  pauseOrResume_->setEnabled(state.canPause || state.canResume);
  stop_->setEnabled(state.canStop);
}

}  // namespace quorvel
