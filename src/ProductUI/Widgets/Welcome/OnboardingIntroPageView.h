#pragma once
// The first welcome page: what the product does, its three kinds of capture, and that everything stays
// on this computer.
#include <string>

#include "ProductUI/Widgets/Welcome/OnboardingPageView.h"

namespace quorvel {

class OnboardingIntroPageView final : public OnboardingPageView {
 public:
  explicit OnboardingIntroPageView(const std::string& productName, QWidget* parent = nullptr);
};

}  // namespace quorvel
