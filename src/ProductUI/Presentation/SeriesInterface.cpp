/*
 * Wires the series feature to its surfaces: the constructor builds the status item and the notice
 * panel, then a presenter whose two callbacks feed them, and start() sets that presenter going.
 */
#include "ProductUI/Presentation/SeriesInterface.h"

#include <utility>

#include "ProductUI/Presentation/LiveStatusItemHost.h"
#include "ProductUI/Presentation/ControlsPopover.h"
#include "ProductUI/Presentation/SeriesControlsView.h"

namespace quorvel {

SeriesInterface::Surfaces SeriesInterface::Surfaces::live() {
  return {std::make_shared<LiveStatusItemHost>(), SeriesNoticePanel::Presenting::onScreen(), nullptr};
}

SeriesInterface::SeriesInterface(Executor& mainExecutor, std::shared_ptr<SeriesControlling> controller,
                                 std::string productName, std::optional<QString> menuBarMark,
                                 std::function<void()> showLibrary, Surfaces surfaces) {
  std::unique_ptr<RecordingControlsShowing> controls = std::move(surfaces.controls);
  // Surfaces::live() leaves the controls null and so gets this popover; the factory keeps its own
  // share of the controller for the views it makes.
  if (!controls) {
    controls = std::make_unique<ControlsPopover>([controller] { return new SeriesControlsView(controller); });
  }
  statusItem_ =
      std::make_unique<SeriesStatusItem>(std::move(controls), std::move(menuBarMark), std::move(surfaces.host));
  noticePanel_ = std::make_unique<SeriesNoticePanel>(mainExecutor, controller, std::move(productName),
                                                     std::move(showLibrary), std::move(surfaces.presenting));
  // The callbacks hold raw pointers, so presenter_ is declared last in the class and its reference
  // is released before the item and the panel are destroyed. The controller is moved only here,
  // after its earlier uses.
  presenter_ = SeriesPresenter::make(
      mainExecutor, std::move(controller),
      [item = statusItem_.get()](const std::optional<SeriesIndicator>& indicator) { item->show(indicator); },
      [panel = noticePanel_.get()](const std::optional<SeriesNotice>& notice) { panel->show(notice); });
}

void SeriesInterface::start() { presenter_->start(); }

}  // namespace quorvel
