/*
 * Ties one lazily made window to the welcome model. Showing goes from the controller to the model
 * and the windowing; closing goes the other way, as keys and close requests reach the model, whose
 * closer calls hidden(). isShown_ tells a fresh start from a mere raise.
 */
#include "ProductUI/Widgets/Welcome/OnboardingWindowController.h"

#include <QPointer>
#include <QVBoxLayout>

#include <utility>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Help/ShellWindow.h"
#include "ProductUI/Widgets/Look/WindowPlacement.h"
#include "ProductUI/Widgets/Texts/ShownText.h"
#include "ProductUI/Widgets/Welcome/OnboardingView.h"

namespace quorvel {

OnboardingWindowController::OnboardingWindowController(std::shared_ptr<OnboardingModel> model, Executor& mainExecutor,
                                                       CaptureWindowing windowing)
    : model_(std::move(model)), main_(mainExecutor), windowing_(std::move(windowing)) {}

// Defined here, where ShellWindow is a complete type, as the unique_ptr needs to delete it.
OnboardingWindowController::~OnboardingWindowController() = default;

bool OnboardingWindowController::showAtFirstLaunch() {
  if (model_->settings().hasSeenWelcome()) return false;
  show();
  return true;
}

void OnboardingWindowController::show() {
  // The window comes first because making it also sets the model's closer, which is then in place
  // before begin().
  if (!window_) makeWindow();
  if (!isShown_) model_->begin();
  windowing_.orderFront(*window_);
  windowing_.makeKey(*window_);
  isShown_ = true;
}

// Neither the window nor the model keeps the controller alive.
void OnboardingWindowController::makeWindow() {
  auto window = std::make_unique<ShellWindow>();
  window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  window->setWindowTitle(shown(L10n::Shell::welcomeWindowTitle()));
  window->setFixedSize(OnboardingView::size);
  auto* content = new QVBoxLayout(window.get());
  content->setContentsMargins(0, 0, 0, 0);
  content->addWidget(new OnboardingView(model_, main_, window.get()));

  // Becomes null when the controller is destroyed, so a callback that outlives it does nothing,
  // and a key counts as unhandled.
  const QPointer<OnboardingWindowController> self(this);
  window->onKey = [self](ShellWindowKey key) { return self && self->model_->handle(key); };
  window->onCloseRequest = [self] {
    if (self) self->model_->finish();
  };
  model_->setOnClose([self] {
    if (self) self->hidden();
  });
  centreOnPrimaryScreen(*window);
  window_ = std::move(window);
}

// Does nothing to a window that is hidden already. The window is kept, which also matters because
// this can run inside one of its own callbacks.
void OnboardingWindowController::hidden() {
  if (window_ && isShown_) windowing_.orderOut({window_.get()});
  isShown_ = false;
}

}  // namespace quorvel
