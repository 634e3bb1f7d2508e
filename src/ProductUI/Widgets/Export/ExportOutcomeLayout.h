#pragma once
// The frame the done and failed views share: their content centred in the space above a button row.
class QBoxLayout;
class QHBoxLayout;
class QWidget;

namespace quorvel::ExportOutcomeLayout {

struct Parts {
  // Vertical, centred, with 16 points on each side.
  QBoxLayout* content;
  // 16 points on each side, 10 above and below, 8 between.
  QHBoxLayout* buttons;
};

Parts make(QWidget* view, int contentSpacing);

}  // namespace quorvel::ExportOutcomeLayout
