/*
 * Wires a recording's state to its two surfaces. The constructor builds the status item and the
 * notice panel first, then a presenter whose two callbacks pass each indicator and each notice on
 * to them. All three share the one controller, directly or through the controls, and start() sets
 * the presenter going.
 */
#include "ProductUI/Presentation/RecordingInterface.h"

#include <utility>

#include "ProductUI/Presentation/ControlsPopover.h"
#include "ProductUI/Presentation/LiveStatusItemHost.h"
#include "ProductUI/Presentation/RecordingControlsView.h"
#include "ProductUI/Widgets/Look/FocusedControlDisableGuard.h"

namespace quorvel {

RecordingInterface::Surfaces RecordingInterface::Surfaces::live() {
  return {std::make_shared<LiveStatusItemHost>(), NoticePanel::Presenting::onScreen(), nullptr};
}

RecordingInterface::RecordingInterface(Executor& mainExecutor, std::shared_ptr<RecordingControlling> controller,
                                       std::string productName, std::optional<QString> menuBarMark, QMenu* menu,
                                       Surfaces surfaces) {
  std::unique_ptr<RecordingControlsShowing> controls = std::move(surfaces.controls);
  if (!controls) {
    // The popover gets a maker, not a view, so it can build new controls whenever it needs them.
    // The maker holds its own share of the controller.
    controls = std::make_unique<ControlsPopover>(
        [&mainExecutor, controller] { return new RecordingControlsView(mainExecutor, controller); });
  }
  statusItem_ = std::make_unique<RecordingStatusItem>(std::move(controls), std::move(menuBarMark),
                                                      std::move(surfaces.host), menu);
  noticePanel_ = std::make_unique<RecordingNoticePanel>(mainExecutor, controller, std::move(productName),
                                                        std::move(surfaces.presenting));
  // The callbacks hold bare pointers. The item and the panel are declared before presenter_, so
  // they are destroyed only after the interface has let go of it.
  presenter_ = RecordingPresenter::make(
      mainExecutor, std::move(controller),
      [item = statusItem_.get()](const std::optional<RecordingIndicator>& indicator) { item->show(indicator); },
      [panel = noticePanel_.get()](const std::optional<RecordingNotice>& notice) { panel->show(notice); });
}

void RecordingInterface::start() {
  FocusedControlDisableGuard::install();
  presenter_->start();
}

}  // namespace quorvel
