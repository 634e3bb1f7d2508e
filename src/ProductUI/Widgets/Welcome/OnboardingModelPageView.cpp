/*
 * Rebuilds a page from scratch while keeping the keyboard where the person had it, and turns
 * button presses into model tasks on the main executor. A subclass follows its values and calls
 * rebuild() itself once constructed.
 */
#include "ProductUI/Widgets/Welcome/OnboardingModelPageView.h"

#include <memory>
#include <utility>

#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

// The executor is held by reference and must outlive the page.
OnboardingModelPageView::OnboardingModelPageView(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor,
                                                 QWidget* parent)
    : OnboardingPageView(12, parent), model_(std::move(model)), main_(mainExecutor) {}

// The window may be inactive while a permission is asked, so its focus is read and set per window.
void OnboardingModelPageView::rebuild() {
  // Read before clear(), which hides the old button and so takes its focus away.
  const bool keyboardOnButton = taskButton_ != nullptr && window()->focusWidget() == taskButton_;
  // Forgotten first, so that afterwards it is set only if build() added a button.
  taskButton_ = nullptr;
  clear();
  build();
  if (!keyboardOnButton) return;
  if (taskButton_ != nullptr) {
    taskButton_->setFocus(Qt::OtherFocusReason);
  } else {
    giveKeyboardToFallback();
  }
}

StyledButton* OnboardingModelPageView::addTaskButton(const LocalizedText& label, bool primary,
                                                     Task<void> (OnboardingModel::*operation)()) {
  std::unique_ptr<CaptureButtonStyle> style;
  if (primary) {
    style = std::make_unique<CapturePrimaryButtonStyle>();
  } else {
    style = std::make_unique<CaptureSecondaryButtonStyle>(false);
  }
  auto* button = add(new StyledButton({shown(label), {}}, std::move(style)));
  taskButton_ = button;
  QObject::connect(button, &QAbstractButton::clicked, this, [this, operation] {
    // The task takes its own share of the model and nothing of the page, which may be rebuilt
    // meanwhile.
    spawn(main_, [model = model_, operation] { return ((*model).*operation)(); });
  });
  return button;
}

}  // namespace quorvel
