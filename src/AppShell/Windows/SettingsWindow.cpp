/*
 * Gathers the models of the settings panes into one SettingsParts and hands it to a window
 * controller, made when show() finds none. The capture, bar and search shortcut models are shared
 * with the objects that make them. The library model is kept here, because getLibraryModel() can
 * be called without the window ever being shown.
 */
#include "AppShell/Windows/SettingsWindow.h"

#include <QDir>
#include <utility>

#include "AppShell/Services/ShellServices.h"
#include "AppShell/Windows/CaptureWindows.h"
#include "AppShell/Windows/SearchPanelWindow.h"
#include "AppShell/Windows/WelcomeWindow.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductUI/Models/Settings/SettingsParts.h"
#include "ProductUI/Widgets/Settings/SettingsWindowController.h"

namespace quorvel {

SettingsWindow::SettingsWindow(ShellServices& services, CaptureWindows& capture, SearchPanelWindow& search,
                               WelcomeWindow& welcome)
    : services_(services), capture_(capture), search_(search), welcome_(welcome) {}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::show() {
  if (!controller_) make();
  controller_->show();
}

// The models are made here, on first use; the capture bar's and the search shortcut's are the ones the
// launch uses, made now when the launch has not made them yet.
void SettingsWindow::make() {
  const CaptureWindows::Parts& capture = capture_.getParts();
  // The general model's callback refers to the welcome window itself and not to this object, so
  // that window must outlive the model.
  SettingsParts parts{
      .general = services_.getLiveServices().makeGeneralSettingsModel([&welcome = welcome_] { welcome.show(); }),
      .capture = capture.settings,
      .bar = capture.bar,
      .search = search_.getParts().shortcut,
      .library = getLibraryModel(),
      .about = services_.getLiveServices().makeAboutSettingsModel(services_.main()),
      .home = QDir::homePath().toStdString(),
  };
  controller_ = std::make_unique<SettingsWindowController>(std::move(parts), CaptureWindowing::live());
}

// Returns the member's own slot, so the reference is good for as long as this object lives.
const std::shared_ptr<LibrarySettingsModel>& SettingsWindow::getLibraryModel() {
  if (!libraryModel_) {
    libraryModel_ = services_.getLiveServices().library.makeSettingsModel(
        services_.main(), LibraryServices::liveRevealer(services_.main()));
  }
  return libraryModel_;
}

// The next show() makes new general and about models but reuses the library model.
void SettingsWindow::close() { controller_.reset(); }

}  // namespace quorvel
