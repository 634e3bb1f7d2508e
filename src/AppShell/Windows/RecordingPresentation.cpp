/*
 * Builds the recorder's status interface and the Recording menus, which share one menu model. A
 * menu can be made before launch() runs, because the model is created on demand; launch() then
 * builds the interface over its own menu, starts it and lets the model follow the recorder.
 */
#include "AppShell/Windows/RecordingPresentation.h"

#include <QMenu>

#include "AppShell/Services/ShellServices.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductUI/Models/Recording/RecordingMenuModel.h"
#include "ProductUI/Presentation/RecordingCommands.h"
#include "ProductUI/Presentation/RecordingInterface.h"
#include "ProductUI/Presentation/RecordingMenuBarMark.h"
#include "Recording/RecordingModel.h"

namespace quorvel {

RecordingPresentation::RecordingPresentation(ShellServices& services) : services_(services) {}

RecordingPresentation::~RecordingPresentation() = default;

const std::shared_ptr<RecordingMenuModel>& RecordingPresentation::getMenuModel() {
  if (!menu_) menu_ = std::make_shared<RecordingMenuModel>();
  return menu_;
}

QMenu* RecordingPresentation::makeCommands(QWidget* parent) {
  return new RecordingCommands(services_.main(), getMenuModel(), parent);
}

void RecordingPresentation::launch() {
  // A second launch while the interface exists changes nothing.
  if (interface_) return;
  const std::shared_ptr<RecorderComposition>& recorder = services_.getLiveServices().recording.recorder;
  itemMenu_.reset(makeCommands(nullptr));
  interface_ = std::make_unique<RecordingInterface>(services_.main(), recorder->model(),
                                                    services_.start().identity.name, RecordingMenuBarMark::image(),
                                                    itemMenu_.get(), RecordingInterface::Surfaces::live());
  interface_->start();
  getMenuModel()->follow(recorder->model());
}

void RecordingPresentation::close() {
  // The interface was handed the menu as a raw pointer, so it goes before the menu does.
  interface_.reset();
  itemMenu_.reset();
}

}  // namespace quorvel
