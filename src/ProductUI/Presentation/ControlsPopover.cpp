#include "ProductUI/Presentation/SeriesControlsPopover.h"

#include <utility>

#include "ProductUI/Presentation/ControlsWindow.h"
#include "ProductUI/Presentation/SeriesControlsView.h"

namespace quorvel {

SeriesControlsPopover::SeriesControlsPopover(std::shared_ptr<SeriesControlling> controller)
    : controller_(std::move(controller)) {}

SeriesControlsPopover::~SeriesControlsPopover() = default;

bool SeriesControlsPopover::isShown() const { return window_ && window_->isVisible(); }

void SeriesControlsPopover::show(QRect anchor) {
  if (!window_) window_ = std::make_unique<ControlsWindow>(new SeriesControlsView(controller_));
  window_->open(anchor);
}

void SeriesControlsPopover::close() { window_.reset(); }

}  // namespace quorvel
