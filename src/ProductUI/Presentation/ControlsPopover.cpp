/*
 * Opens the controls in a window that is built on demand, kept while merely hidden, and destroyed
 * by close().
 */
#include "ProductUI/Presentation/ControlsPopover.h"

#include <utility>

#include "ProductUI/Presentation/ControlsWindow.h"

namespace quorvel {

ControlsPopover::ControlsPopover(std::function<QWidget*()> makeContent) : makeContent_(std::move(makeContent)) {}

// Defined here, where ControlsWindow is complete, as unique_ptr needs for deleting it.
ControlsPopover::~ControlsPopover() = default;

bool ControlsPopover::isShown() const { return window_ && window_->isVisible(); }

void ControlsPopover::show(QRect anchor) {
  if (!window_) window_ = std::make_unique<ControlsWindow>(makeContent_());
  window_->open(anchor);
}

void ControlsPopover::close() { window_.reset(); }

}  // namespace quorvel
