#pragma once
// The line of a welcome page that says a permission is allowed: a check mark, then the sentence, both
// in the success colour.
#include <QWidget>

#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel {

class OnboardingSentenceView;

class OnboardingAllowedView final : public QWidget {
 public:
  explicit OnboardingAllowedView(LocalizedText text, QWidget* parent = nullptr);

  OnboardingSentenceView* sentence() const { return sentence_; }

 private:
  OnboardingSentenceView* sentence_ = nullptr;
};

}  // namespace quorvel
