#pragma once
// The last welcome page: where captures are saved, the library window, and how to search it.
#include "ProductUI/Widgets/Welcome/OnboardingModelPageView.h"

namespace quorvel {

class OnboardingLibraryPageView final : public OnboardingModelPageView {
 public:
  OnboardingLibraryPageView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor, QWidget* parent = nullptr);

 private:
  void build() override;
};

}  // namespace quorvel
