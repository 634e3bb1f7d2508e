#pragma once
// The microphone page: what the microphone is for, and by its permission the button that asks for it,
// the one that checks again after a refusal, or the line that says it is allowed.
#include "ProductUI/Widgets/Welcome/OnboardingModelPageView.h"

namespace quorvel {

class OnboardingMicrophonePageView final : public OnboardingModelPageView {
 public:
  OnboardingMicrophonePageView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor,
                               QWidget* parent = nullptr);

 private:
  void build() override;
};

}  // namespace quorvel
