#pragma once
// A welcome page that shows values of the welcome model: it is built again whenever one of the values
// it follows changes, and its permission buttons start the model's operations as tasks of their own,
// which the page neither keeps nor waits for.
#include <functional>
#include <memory>
#include <vector>

#include "ProductUI/Models/Welcome/OnboardingModel.h"
#include "ProductUI/Widgets/Welcome/OnboardingPageView.h"

namespace quorvel {

struct LocalizedText;
class StyledButton;

class OnboardingModelPageView : public OnboardingPageView {
 public:
  const std::shared_ptr<OnboardingModel>& model() const { return model_; }

 protected:
  OnboardingModelPageView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor, QWidget* parent);

  // Builds the page now and again after every change of the field. A person who pressed the page's
  // button from the keyboard keeps the keyboard on the page's button that the new values show, or
  // without one, on the fallback.
  template <class Field>
  void follow(Observed<Field>& field) {
    tokens_.push_back(field.observe([this] { rebuild(); }));
  }
  void rebuild();
  virtual void build() = 0;

  // A button in the primary style, or the secondary one, that starts the operation on each press.
  StyledButton* addTaskButton(const LocalizedText& label, bool primary, Task<void> (OnboardingModel::*operation)());

 private:
  std::shared_ptr<OnboardingModel> model_;
  Executor& main_;
  std::vector<Observers::Token> tokens_;
  // The page's one permission button while it shows one.
  StyledButton* taskButton_ = nullptr;
};

}  // namespace quorvel
