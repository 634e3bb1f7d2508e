#pragma once
// The screen-recording page: why capturing needs the permission, whether it is allowed, and while it is
// not, the button that asks for it or, once asked, checks again.
#include "ProductUI/Widgets/Welcome/OnboardingModelPageView.h"

namespace quorvel {

class OnboardingScreenPageView final : public OnboardingModelPageView {
 public:
  OnboardingScreenPageView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor, QWidget* parent = nullptr);

 private:
  void build() override;
};

}  // namespace quorvel
