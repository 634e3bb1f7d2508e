/*
 * Makes the help on first use and hands out the same one until it is closed, giving it a way to
 * build its page model and a way back to the welcome window.
 */
#include "AppShell/Windows/HelpWindow.h"

#include "AppShell/Services/ShellServices.h"
#include "AppShell/Windows/ShellHelp.h"
#include "AppShell/Windows/WelcomeWindow.h"
#include "CaptureBar/Series/SeriesTerms.h"
#include "ProductServices/Composition/LiveServices.h"

namespace quorvel {

HelpWindow::HelpWindow(ShellServices& services, HelpModel::ReadShortcuts shortcuts, HelpModel::ReadFolders folders,
                       WelcomeWindow& welcome)
    : services_(services), shortcuts_(std::move(shortcuts)), folders_(std::move(folders)), welcome_(welcome) {}

HelpWindow::~HelpWindow() = default;

ShellHelp& HelpWindow::get() {
  if (help_) return *help_;
  // Read again at each look, so the pages show the shortcuts and folders in force.
  help_ = std::make_unique<ShellHelp>(
      services_.main(), services_.start().identity.name, LiveServices::appVersion(),
      [this] {
        // The readers are passed on, not their results, and stay here for the next model.
        return services_.getLiveServices().makeHelpModel(services_.main(), shortcuts_, folders_,
                                                         SeriesTerms::longestHours);
      },
      [&welcome = welcome_] { welcome.show(); });
  return *help_;
}

// A later get() makes a fresh help, so references taken earlier must not be used past this point.
void HelpWindow::close() { help_.reset(); }

}  // namespace quorvel
