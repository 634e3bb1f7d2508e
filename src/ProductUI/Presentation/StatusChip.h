#pragma once
// A status item of our own where the desktop has no tray: a small window at the top right of the
// primary screen's usable area that never takes the keyboard, showing the status dot, the title and the
// symbol. A title too wide for it is cut short with an ellipsis; the tool tip has it whole. Its digits
// are all of one width, so that a running clock does not jitter. A click calls `activated`; a context
// menu, when given, opens on a right click. It moves to the primary screen when its screen goes.
#include <functional>

#include <QWidget>

#include "ProductUI/Presentation/StatusItem.h"

class QMenu;

namespace quorvel {

class StatusChip final : public QWidget, public StatusItem {
 public:
  explicit StatusChip(std::function<void()> activated, QMenu* menu = nullptr);

  void update(const StatusItemLook& look) override;
  QRect anchor() const override;

  const StatusItemLook& look() const { return look_; }
  // The title as painted, cut to the chip's widest.
  QString shownTitle() const;
  // Puts the chip at the top right of the primary screen's usable area.
  void place();

  static constexpr int height = 26;
  static constexpr int margin = 8;
  static constexpr int widestTitle = 96;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::function<void()> activated_;
  QMenu* menu_;
  StatusItemLook look_;
};

}  // namespace quorvel
