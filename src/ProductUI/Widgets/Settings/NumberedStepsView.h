#pragma once
// Instructions as numbered lines, one under the other, in the primary text colour of the appearance in
// force. The lines take the font of the view's parent, so each window sets the size its text runs in;
// key glyphs in a line are read out as key names.
#include <QWidget>

#include <vector>

#include "ProductUI/Models/Texts/LocalizedText.h"

class QLabel;

namespace quorvel {

class NumberedStepsView final : public QWidget {
 public:
  static constexpr int lineSpacing = 6;

  explicit NumberedStepsView(const std::vector<LocalizedText>& steps, QWidget* parent = nullptr);

  // One per step, numbered from 1.
  const std::vector<QLabel*>& lines() const { return lines_; }

 private:
  std::vector<QLabel*> lines_;
};

}  // namespace quorvel
