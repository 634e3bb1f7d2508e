/*
 * Makes the welcome window's controller and its model at the first show() or showAtFirstLaunch(),
 * and again at the next one after close().
 */
#include "AppShell/Windows/WelcomeWindow.h"

#include <utility>

#include "AppShell/Services/ShellServices.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductUI/Widgets/Welcome/OnboardingWindowController.h"

namespace quorvel {

WelcomeWindow::WelcomeWindow(ShellServices& services, OnboardingModel::ReadShortcuts shortcuts,
                             OnboardingModel::ReadFolders folders)
    : services_(services), shortcuts_(std::move(shortcuts)), folders_(std::move(folders)) {}

WelcomeWindow::~WelcomeWindow() = default;

OnboardingWindowController& WelcomeWindow::get() {
  if (!controller_) {
    // The two readers are passed without being moved, because a call after close() builds a new
    // model from them.
    std::shared_ptr<OnboardingModel> model =
        services_.getLiveServices().makeOnboardingModel(services_.main(), shortcuts_, folders_);
    controller_ =
        std::make_unique<OnboardingWindowController>(std::move(model), services_.main(), CaptureWindowing::live());
  }
  return *controller_;
}

void WelcomeWindow::show() { get().show(); }

void WelcomeWindow::showAtFirstLaunch() { get().showAtFirstLaunch(); }

// The model was handed over to the controller, and no pointer to it is kept here.
void WelcomeWindow::close() { controller_.reset(); }

}  // namespace quorvel
