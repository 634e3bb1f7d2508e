#pragma once
// The surface of the capture bar, its notices, the countdown and the shot preview: the card colour in
// a rounded rectangle of radius 12 with a hairline. Content goes into it as children or a layout.
#include "ProductUI/Widgets/Look/OutlinedPanel.h"

namespace quorvel {

class CaptureSurface final : public OutlinedPanel {
 public:
  static constexpr double cornerRadius = 12;

  explicit CaptureSurface(QWidget* parent = nullptr) : OutlinedPanel(cornerRadius, parent) {}
};

}  // namespace quorvel
