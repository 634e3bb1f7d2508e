#pragma once
// A pane's title, which screen readers announce as a heading.
#include "ProductUI/Widgets/Look/TokenLabel.h"

namespace quorvel {

class LibraryDetailHeading final : public TokenLabel {
 public:
  LibraryDetailHeading(const QString& text, QWidget* parent = nullptr);
};

}  // namespace quorvel
