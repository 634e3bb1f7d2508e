#include "ProductUI/Widgets/Look/Card.h"

#include <QVBoxLayout>

namespace quorvel {

Card::Card(QMargins insets, QWidget* content, QWidget* parent) : OutlinedPanel(cornerRadius, parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(insets);
  layout->setSpacing(0);
  // The content takes the width it is given from the leading edge, as far as it can grow.
  if (content != nullptr) layout->addWidget(content, 0, Qt::AlignTop);
}

}  // namespace quorvel
