#pragma once
// A padded, rounded, outlined panel that fills the available width, its content at the leading edge.
#include <QMargins>

#include "ProductUI/Widgets/Look/OutlinedPanel.h"

namespace quorvel {

class Card final : public OutlinedPanel {
 public:
  static constexpr QMargins standardInsets{14, 12, 14, 12};
  static constexpr QMargins flush{0, 0, 0, 0};
  static constexpr double cornerRadius = 10;

  // Takes the content as its child.
  Card(QMargins insets, QWidget* content, QWidget* parent = nullptr);
};

}  // namespace quorvel
