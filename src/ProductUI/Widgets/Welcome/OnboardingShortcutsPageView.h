#pragma once
// The shortcuts page: the capture and search shortcuts in force, and how to hand the desktop screenshot
// tool's keys over to the capture bar unless that is done already.
#include "ProductUI/Widgets/Welcome/OnboardingModelPageView.h"

namespace quorvel {

class OnboardingShortcutsPageView final : public OnboardingModelPageView {
 public:
  OnboardingShortcutsPageView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor,
                              QWidget* parent = nullptr);

 private:
  void build() override;
};

}  // namespace quorvel
