/*
 * Ties a status item to its controls: showLook() makes, updates or removes the item, and a click
 * on it comes back to toggleControls().
 */
#include "ProductUI/Presentation/ControlledStatusItem.h"

#include <utility>

namespace quorvel {

ControlledStatusItem::ControlledStatusItem(std::unique_ptr<RecordingControlsShowing> controls,
                                           std::shared_ptr<StatusItemHost> host, QMenu* menu)
    : controls_(std::move(controls)), host_(std::move(host)), menu_(menu) {}

void ControlledStatusItem::showLook(const std::optional<StatusItemLook>& look) {
  if (!look) {
    controls_->close();
    menuBar_.item.reset();
    return;
  }
  if (!menuBar_.item) menuBar_.item = host_->makeItem([this] { toggleControls(); }, menu_);
  // The host may give no item; since the pointer stays empty, the next look tries again.
  if (!menuBar_.item) return;
  menuBar_.item->update(*look);
}

void ControlledStatusItem::toggleControls() {
  if (controls_->isShown()) {
    controls_->close();
  } else if (menuBar_.item) {
    controls_->show(menuBar_.item->anchor());
  }
}

}  // namespace quorvel
