/*
 * Chooses the kind of status item afresh at each call, so an item made earlier keeps its kind when
 * a tray appears or goes away.
 */
#include "ProductUI/Presentation/LiveStatusItemHost.h"

#include <QSystemTrayIcon>

#include <utility>

#include "ProductUI/Presentation/StatusChip.h"
#include "ProductUI/Presentation/StatusTrayItem.h"

namespace quorvel {

std::unique_ptr<StatusItem> LiveStatusItemHost::makeItem(std::function<void()> activated, QMenu* menu) {
  if (QSystemTrayIcon::isSystemTrayAvailable()) return std::make_unique<StatusTrayItem>(std::move(activated), menu);
  return std::make_unique<StatusChip>(std::move(activated), menu);
}

}  // namespace quorvel
