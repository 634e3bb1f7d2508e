/*
 * Joins the search panel's model, its global shortcut and its on-screen controller to the library
 * window. A press of the shortcut toggles the panel model, and a hit is opened in the library. The
 * model and shortcut come as a pair from getParts(), which may be called ahead of launch(), while
 * the controller exists only between launch() and close().
 */
#include "AppShell/Windows/SearchPanelWindow.h"

#include <QTimer>
#include <chrono>
#include <utility>

#include "AppShell/Services/AppShellModule.h"
#include "AppShell/Services/ShellServices.h"
#include "AppShell/Services/UsableScreenArea.h"
#include "AppShell/Windows/LibraryWindow.h"
#include "ProductServices/Composition/JoinedLibraryWindow.h"
#include "ProductServices/Composition/LiveServices.h"
#include "ProductServices/Keys/LiveHotKeyRegistrar.h"
#include "ProductServices/Keys/LiveKeyLabels.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductUI/Models/Search/SearchShortcutModel.h"
#include "ProductUI/Widgets/Library/LibrarySearchPanelController.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

namespace {

// The clock the global shortcuts stamp their presses with, in seconds.
double pressClockSeconds() { return std::chrono::duration<double>(HostClock::now().time_since_epoch()).count(); }

}  // namespace

SearchPanelWindow::SearchPanelWindow(ShellServices& services, LibraryWindow& library)
    : services_(services), library_(library) {}

SearchPanelWindow::~SearchPanelWindow() = default;

SearchPanelWindow::Parts& SearchPanelWindow::getParts() {
  if (!parts_) {
    LiveServices& services = services_.getLiveServices();
    // The callback refers to the library window itself and not to this object, so that window must
    // outlive the model.
    std::shared_ptr<LibrarySearchPanelModel> panel = services.library.makeSearchPanelModel(
        services_.main(), [&library = library_](const SearchHit& hit) { library.open(hit); }, &pressClockSeconds);
    // The handler holds the panel weakly: the shortcut does not keep the panel alive, and a press
    // after the panel is gone does nothing.
    std::shared_ptr<SearchShortcutModel> shortcut = SearchShortcutModel::make(
        services_.main(), services.capture.hotKeys, services.capture.settings, services.capture.keyLabels,
        [weakPanel = std::weak_ptr<LibrarySearchPanelModel>(panel)](std::optional<double> pressedAt) {
          if (const auto panel = weakPanel.lock()) panel->toggle(pressedAt);
        });
    parts_ = Parts{std::move(panel), std::move(shortcut)};
  }
  return *parts_;
}

void SearchPanelWindow::launch() {
  if (controller_) return;
  const Parts& parts = getParts();
  // Copied into the callback below, which keeps the display lister alive for as long as it may be
  // asked for a screen area.
  const std::shared_ptr<LiveDisplayLister> displays = services_.getLiveServices().capture.displays;
  controller_ = std::make_unique<LibrarySearchPanelController>(
      services_.main(), parts.panel, library_.getParts().thumbnails(),
      LibrarySearchPanelController::Presenting::onScreen(),
      [displays](QPoint point) { return usableScreenArea(*displays, point); }, Calendar::current(), &pressClockSeconds);
  controller_->start();
  parts.shortcut->start();
  const std::shared_ptr<LibrarySearchPanelModel> panel = parts.panel;
  tokens_.push_back(panel->search().answered().observe([panel] {
    if (const auto& answered = panel->search().answered().get()) {
      QuorvelCore::logger(AppShellModule::logCategory)
          ->info("search panel lists {} items for \"{}\"", panel->search().itemCount(), answered->words);
    }
  }));
  // Read after the shortcut's start, and true when an error is held at that moment.
  QuorvelCore::logger(AppShellModule::logCategory)
      ->info("search panel ready, its shortcut refused {}", parts.shortcut->shortcutError().get().has_value());
  // The panel's window is made on the next turn, off the launch and ahead of the first press.
  QTimer::singleShot(0, [this] {
    // close() may have run before this turn, leaving nothing to prepare.
    if (controller_) controller_->prepare();
  });
}

// The model and shortcut stay in parts_, so a reference taken from getParts() remains valid.
void SearchPanelWindow::close() { controller_.reset(); }

}  // namespace quorvel
