#pragma once
// A status item in the desktop's tray: the symbol with the status dot as its icon. Trays show no
// title, so the tool tip carries the label, then the help. A click calls `activated`; a context menu,
// when given, opens on a right click. The icon is drawn anew only when the symbol or the appearance
// changes.
#include <functional>
#include <memory>

#include "ProductUI/Presentation/StatusItem.h"

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace quorvel {

class StatusTrayItem final : public StatusItem {
 public:
  StatusTrayItem(std::function<void()> activated, QMenu* menu = nullptr);
  ~StatusTrayItem() override;

  void update(const StatusItemLook& look) override;
  QRect anchor() const override;

  QIcon icon() const;
  QString toolTip() const;

 private:
  std::unique_ptr<QSystemTrayIcon> icon_;
  StatusItemLook look_;
};

}  // namespace quorvel
