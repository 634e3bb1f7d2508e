/*
 * Builds the frame on the view and returns the two layouts for the caller to fill; both belong to
 * the view's top layout, so the caller must not delete them.
 */
#include "ProductUI/Widgets/Export/ExportOutcomeLayout.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quorvel::ExportOutcomeLayout {

Parts make(QWidget* view, int contentSpacing) {
  constexpr int sideMargin = 16;
  constexpr int rowVerticalMargin = 10;
  constexpr int rowSpacing = 8;
  auto* layout = new QVBoxLayout(view);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* content = new QVBoxLayout;
  content->setContentsMargins(sideMargin, 0, sideMargin, 0);
  content->setSpacing(contentSpacing);
  // This stretch and its equal below centre the content in the height the button row leaves.
  layout->addStretch(1);
  layout->addLayout(content);
  layout->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(sideMargin, rowVerticalMargin, sideMargin, rowVerticalMargin);
  buttons->setSpacing(rowSpacing);
  layout->addLayout(buttons);
  return {content, buttons};
}

}  // namespace quorvel::ExportOutcomeLayout
